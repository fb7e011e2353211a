/*
 * Turns pointer samples into coloured triangles and keeps undo, observers and music in step with
 * them. Update polls the stroke input, whose callbacks lead through ApplyToolAt to the tool in
 * use; colour changes come back through ChangeTriangles, which records them, tells the observers
 * and then plays their music. An erase takes a detour: the tool tells the erase observers, and one
 * of them may call EraseTriangle. The music layers need StartDrawing or StopDrawing to have
 * created the track table; until then paint can sound the piano but no layer.
 */
#include "canvas/DessinController.h"

#include <algorithm>

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/DrawingTools.h"
#include "canvas/EraseTool.h"
#include "canvas/Gouache.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/SaveButtonAnimator.h"
#include "canvas/Triangle.h"
#include "engine/HitShape.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "services/WiseSoundManager.h"

namespace {
const char* const kReminderRoutine = "RemindSaveLater";
const char* const kPulseRoutine = "EndSavePulse";

// The distinct colours of a change, in the order they first appear.
std::vector<Color> DistinctColours(const TrianglesChanged& pChanges, Color TriangleChange::*pWhich) {
    // A linear search is enough for a few colours and keeps the order of first appearance, which
    // decides who gets a music layer first when few are free.
    std::vector<Color> colours;
    for (const TriangleChange& change : pChanges.lstChanges) {
        const Color& colour = change.*pWhich;
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
    }
    return colours;
}

int CountOf(const TrianglesChanged& pChanges, Color TriangleChange::*pWhich, const Color& pColor) {
    return static_cast<int>(std::count_if(pChanges.lstChanges.begin(), pChanges.lstChanges.end(),
                                          [&](const TriangleChange& pChange) { return pChange.*pWhich == pColor; }));
}
}  // namespace

// The callbacks capture this, so the controller must stay at the same address for as long as
// strokeInput may call them.
DessinController::DessinController() : lstTools(DrawingTools::All()) {
    strokeInput.onSample = [this](Vector3 pWorld, int pFingerId) { ApplyToolAt(pWorld, pFingerId); };
    strokeInput.onStrokeEnded = [this](int pFingerId) { history.EndStroke(pFingerId); };
    strokeInput.triangleAt = [this](Vector2 pWorld) { return TriangleAt(pWorld); };
}

void DessinController::Start() {
    // The tests run in this order because Current() is asked only once services are installed, and
    // the device may still be null.
    hasTouchScreen = PlatformServices::IsInstalled() && PlatformServices::Current().device &&
                     PlatformServices::Current().device->IsHandheld();
    strokeInput.hasTouchScreen = hasTouchScreen;
    strokeInput.lstLasPositions.clear();
    // Stays null when this object has no GrilleController; TriangleAt then asks the scene, and
    // CurrentGrille gives null, which keeps the music layers still.
    grilleController = GetObject().GetComponent<GrilleController>();
}

void DessinController::Update() { strokeInput.Poll(GetScene()); }

bool DessinController::IsPointerOverUIObject() const { return strokeInput.IsPointerOverUIObject(GetScene()); }

void DessinController::Draw(Vector3 pScreenPosition, std::shared_ptr<LastPosForFingerId> pLastWorldPos) {
    strokeInput.Draw(GetScene(), pScreenPosition, pLastWorldPos);
}

void DessinController::DrawAtWorldPos(Vector3 pWorldPosition, const LastPosForFingerId* pLastWorldPos) {
    // Without a last position the sample belongs to no stroke, so the history closes whatever it
    // changes as a step of its own.
    ApplyToolAt(pWorldPosition, pLastWorldPos ? pLastWorldPos->fingerId : TrianglesChanged::noStroke);
}

bool DessinController::SelectTool(const std::string& pName) {
    const bool known = std::any_of(lstTools.begin(), lstTools.end(), [&](const auto& pTool) { return pTool->Name() == pName; });
    // An unknown name leaves the earlier choice in place.
    if (known) selectedTool = pName;
    return known;
}

DrawingTool* DessinController::ToolInUse() const {
    // A held erase key picks the eraser for as long as it is held.
    const std::string wanted = IsEraseHeld() ? EraseTool::name : selectedTool;
    for (const auto& tool : lstTools) {
        if (tool->Name() == wanted) return tool.get();
    }
    // When no name matches, the first tool serves; null comes back only from an empty list.
    return lstTools.empty() ? nullptr : lstTools.front().get();
}

void DessinController::ApplyToolAt(Vector3 pWorldPosition, int pFingerId) {
    Triangle* triangle = TriangleAt(pWorldPosition.XY());
    DrawingTool* tool = ToolInUse();
    if (!triangle || !tool) return;
    // EraseTriangle has no finger parameter and reads fingerInUse to join the right stroke. The
    // outer value is put back afterwards, so a nested call does not lose the finger of the one
    // around it, and outside a call it is noStroke again.
    const int outer = std::exchange(fingerInUse, pFingerId);
    tool->Apply(*this, *triangle, pFingerId);
    fingerInUse = outer;
}

void DessinController::TellErased(Triangle& pTriangle) {
    // Erasing is the observers' business; the colour stays here.
    const auto observers = OnTriangleErased;
    for (const auto& observer : observers) observer(pTriangle);
}

// Null triangles are skipped, and so are those whose SetColor returns false, so undo steps,
// observers and music see real changes only.
void DessinController::ChangeTriangles(ChangeCause pCause, int pFingerId, const Targets& pTargets, bool pAnimate) {
    TrianglesChanged changes;
    changes.cause = pCause;
    changes.fingerId = pFingerId;
    for (const auto& [triangle, colour] : pTargets) {
        if (!triangle) continue;
        const Color previous = triangle->GetColor();
        // The new colour is read back from the triangle rather than taken from the target, so the
        // record holds what the triangle really has.
        if (triangle->SetColor(colour, pAnimate)) changes.lstChanges.push_back({triangle, previous, triangle->GetColor()});
    }
    if (changes.lstChanges.empty()) return;
    // The history first: an observer may start a tutorial step, which forgets it.
    history.Record(changes);
    if (pCause == ChangeCause::Paint) {
        // The loop runs over a copy, so an observer that adds another one does not invalidate it;
        // the newcomer hears from the next change on.
        const auto drawn = OnTriangleDrawn;
        for (const TriangleChange& change : changes.lstChanges) {
            for (const auto& observer : drawn) observer(*change.triangle);
        }
    }
    const auto observers = OnTrianglesChanged;
    for (const auto& observer : observers) observer(changes);
    // Comes after every colour is set, because the music rules count the triangles on the grid as
    // they are after the change.
    ManageWwizeOnDraw(changes);
}

// TakeUndo has already moved the step to the undone list when the colours are applied. With
// nothing to undo the targets are empty and ChangeTriangles returns without telling anyone.
void DessinController::Undo() { ChangeTriangles(ChangeCause::Undo, TrianglesChanged::noStroke, history.TakeUndo()); }

void DessinController::Redo() { ChangeTriangles(ChangeCause::Redo, TrianglesChanged::noStroke, history.TakeRedo()); }

Triangle* DessinController::TriangleAt(Vector2 pWorld) const {
    // The grids answer from the cell under the point; a scene without grids asks every hit shape.
    if (grilleController) return grilleController->TriangleAtWorld(pWorld);
    const PolygonCollider2D* hit = GetScene().OverlapPoint(pWorld);
    return hit ? hit->GetObject().GetComponent<Triangle>() : nullptr;
}

const Grille* DessinController::CurrentGrille() const {
    return grilleController ? grilleController->LastUsedGrille() : nullptr;
}

bool DessinController::IsEraseHeld() {
    return Input::GetKey(KeyCode::Space) || Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::LeftCommand);
}

void DessinController::OnGouacheChanged(Gouache& pNewGouache) { currentDrawingColor = pNewGouache.color; }

// The music setting of the parent area: it silences the drawing music and the start cue only.
bool DessinController::IsMusicOn() const { return AccountManager::Instance().Sound(); }

// An unset isInTutorial means no tutorial; calling an empty std::function would throw.
bool DessinController::IsTutorialRunning() const { return isInTutorial && isInTutorial(); }

bool DessinController::IsPaper(const Color& pColor) const {
    return std::find(lstPaperColors.begin(), lstPaperColors.end(), pColor) != lstPaperColors.end();
}

void DessinController::PlaySound(const std::string& pName) { WiseSoundManager::Instance().PlaySound(pName); }

std::string DessinController::LayerEvent(int pSlot, const char* pSuffix) {
    // Slots count from 0 and event names from 1: slot 0 with "_On" gives "Mus_Layer1_On".
    return "Mus_Layer" + std::to_string(pSlot + 1) + pSuffix;
}

void DessinController::StartDrawing() {
    GoogleAnalyticsSingleton::Instance().LogScreen("Game");
    if (IsMusicOn()) {
        PlaySound("UI_GridStart");
        PlaySound("Mus_StartMusic");
    }
    tabMusicColorTracksActive.emplace();
    // Color::Clear() is the mark of a free layer, so all the layers start out free.
    tabMusicColorTracksActive->fill(Color::Clear());
    // Undo must not reach back into the drawing that was open before.
    history.Clear();
    if (!IsTutorialRunning()) StartSaveButtonAnimation();
}

void DessinController::StopDrawing() {
    // Not tied to the music setting, unlike the start: music begun while the setting was on must
    // still stop if it was turned off since.
    PlaySound("Mus_StopMusic");
    tabMusicColorTracksActive.emplace();
    tabMusicColorTracksActive->fill(Color::Clear());
    for (int slot = 0; slot < musicLayerCount; ++slot) PlaySound(LayerEvent(slot, "_Off"));
    history.Clear();
    // Without this a reminder still waiting out its delay would fire after the drawing is closed.
    StopRoutine(kReminderRoutine);
    SetSaveParameter(false);
}

void DessinController::ManageWwizeOnDraw(const Color& pPreviousColor) { PlayOnePaint(currentDrawingColor, pPreviousColor); }

void DessinController::ManageWwizeOnDraw(const TrianglesChanged& pChanges) {
    if (pChanges.lstChanges.empty()) return;
    // One painted triangle follows the simple rule of PlayOnePaint, which checks the music setting
    // itself. Larger paints, erasing, undo and redo are counted as a whole below.
    if (pChanges.cause == ChangeCause::Paint && pChanges.lstChanges.size() == 1) {
        PlayOnePaint(pChanges.lstChanges.front().newColor, pChanges.lstChanges.front().oldColor);
        return;
    }
    if (!IsMusicOn()) return;
    if (pChanges.cause == ChangeCause::Paint) {
        // Several colours may ask for a note here, but the minimum gap silences those that follow
        // a note at the same moment.
        for (const Color& colour : DistinctColours(pChanges, &TriangleChange::newColor)) PlayPianoFor(colour);
    }
    PlayLayersOfChange(pChanges);
}

void DessinController::PlayOnePaint(const Color& pNewColor, const Color& pPreviousColor) {
    if (!IsMusicOn()) return;
    PlayPianoFor(pNewColor);
    const Grille* grille = CurrentGrille();
    if (!grille || !tabMusicColorTracksActive) return;
    const int current = grille->GetNbTrianglesOfColor(pNewColor);
    const int previous = grille->GetNbTrianglesOfColor(pPreviousColor);
    // The counts already include this paint, so 1 means that the colour has just appeared on the
    // grid, and 0 for the previous colour means that its last triangle was painted over.
    if (current == 1) {
        SwitchLayerOn(pNewColor);
    } else if (previous == 0) {
        SwitchLayersOff(pPreviousColor);
    }
}

void DessinController::PlayLayersOfChange(const TrianglesChanged& pChanges) {
    // Counted over the whole change: a colour gone from the grid frees its
    // layers first, then each colour new on the grid takes one.
    const Grille* grille = CurrentGrille();
    if (!grille || !tabMusicColorTracksActive) return;
    for (const Color& colour : DistinctColours(pChanges, &TriangleChange::oldColor)) {
        if (grille->GetNbTrianglesOfColor(colour) == 0) SwitchLayersOff(colour);
    }
    for (const Color& colour : DistinctColours(pChanges, &TriangleChange::newColor)) {
        const int after = grille->GetNbTrianglesOfColor(colour);
        // Works the count before the change back from the one after it. If an undo turns three
        // triangles blue and the grid now has three, before is 3 - 3 + 0 = 0 and blue is new; with
        // five on the grid it is 2, and blue gets no further layer.
        const int before = after - CountOf(pChanges, &TriangleChange::newColor, colour) + CountOf(pChanges, &TriangleChange::oldColor, colour);
        if (before == 0 && after > 0 && !IsPaper(colour) && !HoldsLayer(colour)) SwitchLayerOn(colour);
    }
}

void DessinController::PlayPianoFor(const Color& pColor) {
    // White sounds no note, and a fast stroke is thinned out: with the default gap of 0.08 and a
    // note at 1.00, a paint at 1.05 is silent and one at 1.10 plays.
    if (pColor == Color::White() || !(Time::time - lastTimePlayedNote > minimumTimeBetweenNotes)) return;
    PlaySound("Mus_Piano");
    lastTimePlayedNote = Time::time;
}

void DessinController::EraseTriangle(Triangle& pTriangle) {
    if (IsTutorialRunning()) return;
    // fingerInUse puts the rubbed triangle into the step of the stroke being served, so one undo
    // brings back all that the stroke erased.
    ChangeTriangles(ChangeCause::Erase, fingerInUse, {{&pTriangle, Color::White()}});
}

// Reads the track table without a check, as do SwitchLayerOn and SwitchLayersOff; callers must
// make sure first that it exists.
bool DessinController::HoldsLayer(const Color& pColor) const {
    const MusicTracks& tracks = *tabMusicColorTracksActive;
    return std::find(tracks.begin(), tracks.end(), pColor) != tracks.end();
}

void DessinController::SwitchLayerOn(const Color& pColor) {
    MusicTracks& tracks = *tabMusicColorTracksActive;
    std::vector<int> freeSlots;
    for (int slot = 0; slot < musicLayerCount; ++slot) {
        if (tracks[slot] == Color::Clear()) freeSlots.push_back(slot);
    }
    // With all the layers taken the colour goes without one. The return also protects the next
    // line, where size() - 1 would wrap round for an empty list.
    if (freeSlots.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, freeSlots.size() - 1);
    // The pick is an index into the free slots, not a slot: with 1, 3 and 4 free, a pick of 2
    // gives slot 4.
    const int slot = freeSlots[pick(random)];
    tracks[slot] = pColor;
    PlaySound(LayerEvent(slot, "_On"));
}

void DessinController::SwitchLayersOff(const Color& pColor) {
    MusicTracks& tracks = *tabMusicColorTracksActive;
    // Goes through every slot instead of stopping at the first match, so no layer of this colour
    // is left playing.
    for (int slot = 0; slot < musicLayerCount; ++slot) {
        if (!(tracks[slot] == pColor)) continue;
        tracks[slot] = Color::Clear();
        PlaySound(LayerEvent(slot, "_Off"));
    }
}

void DessinController::SetSaveParameter(bool pSave) {
    if (animatorBtnSave) animatorBtnSave->SetSave(pSave);
}

void DessinController::StartSaveButtonAnimation() {
    if (Time::time <= saveReminderEarliest) return;
    // Drops a reminder still waiting, so the delay starts afresh and a single one is pending.
    StopRoutine(kReminderRoutine);
    StartRoutine(RemindSaveLater(), kReminderRoutine);
}

void DessinController::StartSaveButtonAnimationNow() {
    SetSaveParameter(true);
    StartRoutine(EndSavePulse(), kPulseRoutine);
}

Routine DessinController::RemindSaveLater() {
    // With the default times, a reminder planned at 10 seconds sets the save parameter at 40 and
    // EndSavePulse clears it at 40.1.
    co_await WaitForSeconds{saveReminderDelay};
    SetSaveParameter(true);
    StartRoutine(EndSavePulse(), kPulseRoutine);
}

Routine DessinController::EndSavePulse() {
    co_await WaitForSeconds{saveReminderPulse};
    SetSaveParameter(false);
}
