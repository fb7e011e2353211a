#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "canvas/LastPosForFingerId.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/Vector.h"

class Gouache;
class GrilleController;
class SaveButtonAnimator;
class Triangle;

// Turns touches and mouse drags into coloured triangles. Every frame it reads
// the pointers, fills the gaps of fast strokes by sampling the segment from
// the stroke's last sample (the first one from where the finger came down),
// and paints the triangle under each sample with the current colour; it
// reports every change to its observers and drives the drawing music. It sits
// beside the GrilleController.
class DessinController : public Component {
public:
    // The longest gap between two painted samples of one stroke, world units.
    static constexpr float MAX_DISTANCE_BETWEEN_DRAW = 0.2f;
    static constexpr int musicLayerCount = 5;
    static constexpr float saveReminderDelay = 30.0f;
    static constexpr float saveReminderPulse = 0.1f;
    // No reminder is planned during the app's first seconds.
    static constexpr float saveReminderEarliest = 3.0f;

    using StatusUpdateTriangleDrawn = std::function<void(Triangle&)>;
    using StatusUpdateTriangleErased = std::function<void(Triangle&)>;
    // Per music layer, the colour that switched it on; Color::Clear() marks a free layer.
    using MusicTracks = std::array<Color, musicLayerCount>;

    // Handheld devices read touches only; others read touches and the mouse.
    bool hasTouchScreen = false;
    Color currentDrawingColor = Color::Red();
    std::vector<std::shared_ptr<LastPosForFingerId>> lstLasPositions;
    GrilleController* grilleController = nullptr;
    std::vector<StatusUpdateTriangleDrawn> OnTriangleDrawn;
    std::vector<StatusUpdateTriangleErased> OnTriangleErased;
    SaveButtonAnimator* animatorBtnSave = nullptr;
    float minimumTimeBetweenNotes = 0.08f;
    float lastTimePlayedNote = 0.0f;
    // Absent until the first drawing starts.
    std::optional<MusicTracks> tabMusicColorTracksActive;
    // Whether the tutorial player beside this component plays a tutorial;
    // set by the layout where a player exists.
    std::function<bool()> isInTutorial;

    void AddTriangleDrawnObserver(StatusUpdateTriangleDrawn methode) { OnTriangleDrawn.push_back(std::move(methode)); }
    void AddTriangleErasedObserver(StatusUpdateTriangleErased methode) { OnTriangleErased.push_back(std::move(methode)); }
    void OnGouacheChanged(Gouache& pNewGouache);

    const Color& CurrentColor() const { return currentDrawingColor; }
    void SetCurrentColor(const Color& pColor) { currentDrawingColor = pColor; }

    bool IsPointerOverUIObject() const;
    void Draw(Vector3 pScreenPosition, std::shared_ptr<LastPosForFingerId> pLastWorldPos);
    void DrawAtWorldPos(Vector3 pWorldPosition, const LastPosForFingerId* pLastWorldPos);
    std::shared_ptr<LastPosForFingerId> GetAtFingerId(int pId) const;
    void RemoveAtFingerId(int pId);
    void InvalidateCurrentInputs();

    void StartDrawing();
    void StopDrawing();
    void StartSaveButtonAnimation();
    void StartSaveButtonAnimationNow();
    void ManageWwizeOnDraw(const Color& pPreviousColor);
    // Rubs a triangle out to white with the grow animation, switching off the
    // music of a colour that leaves the grid; tells no observer. The free
    // drawing screens make it an erase observer. Nothing while a tutorial runs.
    void EraseTriangle(Triangle& pTriangle);

    void Start() override;
    void Update() override;

private:
    static constexpr int mouseId = -1;

    void PollTouches();
    void PollMouse();
    std::shared_ptr<LastPosForFingerId> AddRecord(int pId);
    std::optional<Vector3> ScreenToWorld(Vector2 pScreen) const;
    void PaintDownPoint(LastPosForFingerId& pRecord, Vector3 pFirstSample);
    // Paints samples from pFrom towards pTo (pTo itself not) when they are
    // further apart than the sample distance; false when they are not.
    bool FillGap(Vector3 pFrom, Vector3 pTo, LastPosForFingerId& pRecord);
    bool AnyPointerActive() const;
    Triangle* TriangleAt(Vector2 pWorld) const;
    static bool IsEraseHeld();
    bool IsMusicOn() const;
    bool IsTutorialRunning() const;
    void SwitchLayerOn();
    void SwitchLayersOff(const Color& pColor);
    static void PlaySound(const std::string& pName);
    static std::string LayerEvent(int pSlot, const char* pSuffix);
    void SetSaveParameter(bool pSave);
    Routine RemindSaveLater();
    Routine EndSavePulse();

    std::mt19937 random{Random::NextSeed()};
};
