#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "tutorials/TutoData.h"

class DessinController;
class Grille;
class MenuInGame;
class ParticleBurst;
class Triangle;
struct TrianglesChanged;

// Plays a tutorial on the drawing screen: one usable pot per step, the step's
// triangles lit and every other cell shaded, the next step as soon as the last
// lit triangle is painted, stars at the end.
//
// Steps that cannot be completed are made playable: a repeated index counts
// once, indices outside the grid are dropped (with a warning), and a step
// left with no triangle to paint is skipped.
class TutorialController : public Component {
public:
    static constexpr Color litColor{0.98f, 0.98f, 0.98f, 1.0f};

    MenuInGame* menuInGame = nullptr;
    ParticleBurst* starParticles = nullptr;
    std::vector<Color> tabParticleColors;

    // The tutorial being played (a copy; its steps are shared with the record).
    std::optional<TutoData> tutoData;
    Grille* currentTutoGrille = nullptr;
    int indexCurrentStep = -1;
    std::vector<int32_t> lstTrianglesRemaining;

    void Awake() override;

    void StartTuto(const TutoData& pTutoData, Grille& pGrille);
    bool IsInTutorial() const { return tutoData.has_value(); }
    void OnTrianglesChanged(const TrianglesChanged& pChanges);
    void OnTriangleDrawn(Triangle& pTriangle);
    void NextStep();
    void TutorialCompleted();
    void StopTuto();

private:
    // The step's triangles that the child can paint; empty when the step is skipped.
    std::vector<int32_t> PlayableTriangles(const TutoDataStep& pStep) const;
    void StartStep(const TutoDataStep& pStep);
    void LightStepTriangles();
    void FollowUndoOrRedo(const TrianglesChanged& pChanges);
    Routine NextStepAfterOneFrame();
    Routine ColourStarsAfterOneFrame();
    static std::uint8_t ToByte(float pComponent);

    DessinController* dessinController = nullptr;
};
