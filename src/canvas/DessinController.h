#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "canvas/DrawingHistory.h"
#include "canvas/DrawingTool.h"
#include "canvas/LastPosForFingerId.h"
#include "canvas/StrokeInput.h"
#include "canvas/TrianglesChanged.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/Vector.h"

class Gouache;
class Grille;
class GrilleController;
class SaveButtonAnimator;
class Triangle;

// The drawing canvas: the stroke input's samples go to the tool in use (the
// paint tool, or the erase tool while Space or Control is held), and every
// change the tools make is told at once, as one TrianglesChanged, to the
// history, the observers and the drawing music. It also starts and stops the
// music and the save button's reminder. It sits beside the GrilleController.
class DessinController : public Component {
public:
    // The longest gap between two painted samples of one stroke, world units.
    static constexpr float MAX_DISTANCE_BETWEEN_DRAW = StrokeInput::MAX_DISTANCE_BETWEEN_DRAW;
    static constexpr int musicLayerCount = 5;
    static constexpr float saveReminderDelay = 30.0f;
    static constexpr float saveReminderPulse = 0.1f;
    // No reminder is planned during the app's first seconds.
    static constexpr float saveReminderEarliest = 3.0f;

    using StatusUpdateTriangleDrawn = std::function<void(Triangle&)>;
    using StatusUpdateTriangleErased = std::function<void(Triangle&)>;
    using StatusUpdateTrianglesChanged = std::function<void(const TrianglesChanged&)>;
    // Per music layer, the colour that switched it on; Color::Clear() marks a free layer.
    using MusicTracks = std::array<Color, musicLayerCount>;
    // Triangles and the colours to give them.
    using Targets = std::vector<std::pair<Triangle*, Color>>;

    bool hasTouchScreen = false;
    Color currentDrawingColor = Color::Red();
    GrilleController* grilleController = nullptr;
    std::vector<StatusUpdateTriangleDrawn> OnTriangleDrawn;
    std::vector<StatusUpdateTriangleErased> OnTriangleErased;
    std::vector<StatusUpdateTrianglesChanged> OnTrianglesChanged;
    SaveButtonAnimator* animatorBtnSave = nullptr;
    float minimumTimeBetweenNotes = 0.08f;
    float lastTimePlayedNote = 0.0f;
    // Absent until the first drawing starts.
    std::optional<MusicTracks> tabMusicColorTracksActive;
    // The colours of the bare paper (white, a tutorial's lit cells): undo and
    // redo give them no music layer of their own.
    std::vector<Color> lstPaperColors{Color::White()};
    // Whether the tutorial player beside this component plays a tutorial;
    // set by the layout where a player exists.
    std::function<bool()> isInTutorial;
    std::vector<std::unique_ptr<DrawingTool>> lstTools;
    DrawingHistory history;

    DessinController();

    void AddTriangleDrawnObserver(StatusUpdateTriangleDrawn methode) { OnTriangleDrawn.push_back(std::move(methode)); }
    void AddTriangleErasedObserver(StatusUpdateTriangleErased methode) { OnTriangleErased.push_back(std::move(methode)); }
    void AddTrianglesChangedObserver(StatusUpdateTrianglesChanged methode) { OnTrianglesChanged.push_back(std::move(methode)); }
    void OnGouacheChanged(Gouache& pNewGouache);

    const Color& CurrentColor() const { return currentDrawingColor; }
    void SetCurrentColor(const Color& pColor) { currentDrawingColor = pColor; }

    // Tools: another one joins with AddTool; SelectTool picks one by name.
    void AddTool(std::unique_ptr<DrawingTool> pTool) { lstTools.push_back(std::move(pTool)); }
    bool SelectTool(const std::string& pName);
    DrawingTool* ToolInUse() const;

    bool IsPointerOverUIObject() const;
    void Draw(Vector3 pScreenPosition, std::shared_ptr<LastPosForFingerId> pLastWorldPos);
    void DrawAtWorldPos(Vector3 pWorldPosition, const LastPosForFingerId* pLastWorldPos);
    std::shared_ptr<LastPosForFingerId> GetAtFingerId(int pId) const { return strokeInput.GetAtFingerId(pId); }
    void RemoveAtFingerId(int pId) { strokeInput.RemoveAtFingerId(pId); }
    void InvalidateCurrentInputs() { strokeInput.InvalidateCurrentInputs(); }

    // The one way a triangle's colour changes from the canvas: each target
    // that takes its colour (with the grow animation when pAnimate) is told in
    // one TrianglesChanged; nothing is told when none changed.
    void ChangeTriangles(ChangeCause pCause, int pFingerId, const Targets& pTargets, bool pAnimate = true);
    // Tells the erase observers that a stroke rubs pTriangle out.
    void TellErased(Triangle& pTriangle);

    bool CanUndo() const { return history.CanUndo(); }
    bool CanRedo() const { return history.CanRedo(); }
    void Undo();
    void Redo();

    void StartDrawing();
    void StopDrawing();
    void StartSaveButtonAnimation();
    void StartSaveButtonAnimationNow();
    void ManageWwizeOnDraw(const Color& pPreviousColor);
    // The music of one change: the rules above for one painted triangle,
    // layers counted over the whole change for the others.
    void ManageWwizeOnDraw(const TrianglesChanged& pChanges);
    // Rubs a triangle out to white with the grow animation, switching off the
    // music of a colour that leaves the grid; tells no erase observer. The
    // free drawing screens make it an erase observer. Nothing while a tutorial runs.
    void EraseTriangle(Triangle& pTriangle);

    void Start() override;
    void Update() override;

private:
    void ApplyToolAt(Vector3 pWorldPosition, int pFingerId);
    void PlayOnePaint(const Color& pNewColor, const Color& pPreviousColor);
    void PlayLayersOfChange(const TrianglesChanged& pChanges);
    Triangle* TriangleAt(Vector2 pWorld) const;
    const Grille* CurrentGrille() const;
    static bool IsEraseHeld();
    bool IsMusicOn() const;
    bool IsTutorialRunning() const;
    bool IsPaper(const Color& pColor) const;
    void PlayPianoFor(const Color& pColor);
    bool HoldsLayer(const Color& pColor) const;
    void SwitchLayerOn(const Color& pColor);
    void SwitchLayersOff(const Color& pColor);
    static void PlaySound(const std::string& pName);
    static std::string LayerEvent(int pSlot, const char* pSuffix);
    void SetSaveParameter(bool pSave);
    Routine RemindSaveLater();
    Routine EndSavePulse();

    StrokeInput strokeInput;
    std::string selectedTool;
    // The pointer whose stroke the tool serves right now.
    int fingerInUse = TrianglesChanged::noStroke;
    std::mt19937 random{Random::NextSeed()};
};
