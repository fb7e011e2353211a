#include "canvas/DessinController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/Gouache.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/SaveButtonAnimator.h"
#include "canvas/Triangle.h"
#include "engine/Camera.h"
#include "engine/HitShape.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/EventSystem.h"
#include "services/WiseSoundManager.h"

namespace {
const char* const kReminderRoutine = "RemindSaveLater";
const char* const kPulseRoutine = "EndSavePulse";
// A stroke never takes more samples than this in one frame, whatever the input says.
constexpr int kMaxSamplesPerSegment = 4096;

// Nearest integer, a half going to the even neighbour.
int RoundHalfToEven(float pValue) {
    const float floor = std::floor(pValue);
    const float fraction = pValue - floor;
    const int below = static_cast<int>(floor);
    if (fraction > 0.5f) return below + 1;
    if (fraction < 0.5f) return below;
    return below % 2 == 0 ? below : below + 1;
}
}  // namespace

void DessinController::Start() {
    hasTouchScreen = PlatformServices::IsInstalled() && PlatformServices::Current().device &&
                     PlatformServices::Current().device->IsHandheld();
    lstLasPositions.clear();
    grilleController = GetObject().GetComponent<GrilleController>();
}

void DessinController::Update() {
    if (!AnyPointerActive()) return;
    if (IsPointerOverUIObject()) {
        for (const auto& record : lstLasPositions) record->downPathKnown = false;
        return;
    }
    PollTouches();
    if (!hasTouchScreen) PollMouse();
}

bool DessinController::AnyPointerActive() const {
    // With no finger and no button there is nothing to draw or to forget.
    return Input::TouchCount() > 0 || Input::GetMouseButton() || Input::GetMouseButtonUp();
}

void DessinController::PollTouches() {
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase == TouchPhase::Began) AddRecord(touch.fingerId)->downPos = ScreenToWorld(touch.position);
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Ended) {
            Draw(Vector3(touch.position), GetAtFingerId(touch.fingerId));
        }
        if (touch.phase == TouchPhase::Ended) RemoveAtFingerId(touch.fingerId);
    }
}

void DessinController::PollMouse() {
    if (Input::GetMouseButtonDown()) AddRecord(mouseId);
    if (Input::GetMouseButton()) Draw(Vector3(Input::MousePosition()), GetAtFingerId(mouseId));
    if (Input::GetMouseButtonUp()) RemoveAtFingerId(mouseId);
}

std::shared_ptr<LastPosForFingerId> DessinController::AddRecord(int pId) {
    // A pointer lifted over a widget kept its record; a new press of the same
    // id must not continue that old stroke from where it stopped.
    RemoveAtFingerId(pId);
    auto record = std::make_shared<LastPosForFingerId>();
    record->fingerId = pId;
    lstLasPositions.push_back(record);
    return record;
}

std::optional<Vector3> DessinController::ScreenToWorld(Vector2 pScreen) const {
    const Camera* camera = GetScene().MainCamera();
    if (!camera) return std::nullopt;
    return camera->ScreenToWorldPoint(pScreen);
}

bool DessinController::IsPointerOverUIObject() const {
    // The primary touch stands for the pointer while a finger is down.
    const Vector2 pointer = Input::TouchCount() > 0 ? Input::Touches().front().position : Input::MousePosition();
    return EventSystem::IsPointerOverWidget(GetScene(), pointer);
}

void DessinController::Draw(Vector3 pScreenPosition, std::shared_ptr<LastPosForFingerId> pLastWorldPos) {
    if (!pLastWorldPos) return;
    const Camera* camera = GetScene().MainCamera();
    if (!camera) return;
    const Vector3 world = camera->ScreenToWorldPoint(pScreenPosition.XY());
    if (!pLastWorldPos->HasLastPos()) {
        pLastWorldPos->lastPos = world;
        PaintDownPoint(*pLastWorldPos, world);
    }

    if (FillGap(pLastWorldPos->lastPos, world, *pLastWorldPos)) pLastWorldPos->lastPos = world;
    DrawAtWorldPos(world, pLastWorldPos.get());
}

bool DessinController::FillGap(Vector3 pFrom, Vector3 pTo, LastPosForFingerId& pRecord) {
    const float dx = pTo.x - pFrom.x;
    const float dy = pTo.y - pFrom.y;
    const float planar = std::sqrt(dx * dx + dy * dy);
    if (!(planar > MAX_DISTANCE_BETWEEN_DRAW) || !std::isfinite(planar)) return false;
    const Vector3 delta = pTo - pFrom;
    const int samples = std::clamp(RoundHalfToEven(planar / MAX_DISTANCE_BETWEEN_DRAW), 1, kMaxSamplesPerSegment);
    for (int i = 0; i < samples; ++i) DrawAtWorldPos(pFrom + delta * (static_cast<float>(i) / static_cast<float>(samples)), &pRecord);
    return true;
}

void DessinController::PaintDownPoint(LastPosForFingerId& pRecord, Vector3 pFirstSample) {
    // A quick swipe is first seen far from where the finger came down: the
    // stretch between is filled as any gap is, and the stroke's anchor stays
    // at its first sample, as for a slow stroke.
    const std::optional<Vector3> down = std::exchange(pRecord.downPos, std::nullopt);
    if (!down || (pRecord.downPathKnown && FillGap(*down, pFirstSample, pRecord))) return;
    if (TriangleAt(down->XY()) != TriangleAt(pFirstSample.XY())) DrawAtWorldPos(*down, &pRecord);
}

void DessinController::DrawAtWorldPos(Vector3 pWorldPosition, const LastPosForFingerId*) {
    Triangle* triangle = TriangleAt(pWorldPosition.XY());
    if (!triangle) return;
    if (IsEraseHeld()) {
        // Erasing is the observers' business; the colour stays.
        const auto observers = OnTriangleErased;
        for (const auto& observer : observers) observer(*triangle);
        return;
    }
    const Color previous = triangle->GetColor();
    if (!triangle->SetColor(currentDrawingColor, true) || OnTriangleDrawn.empty()) return;
    const auto observers = OnTriangleDrawn;
    for (const auto& observer : observers) observer(*triangle);
    ManageWwizeOnDraw(previous);
}

Triangle* DessinController::TriangleAt(Vector2 pWorld) const {
    // The grids answer from the cell under the point; a scene without grids asks every hit shape.
    if (grilleController) return grilleController->TriangleAtWorld(pWorld);
    const PolygonCollider2D* hit = GetScene().OverlapPoint(pWorld);
    return hit ? hit->GetObject().GetComponent<Triangle>() : nullptr;
}

bool DessinController::IsEraseHeld() {
    return Input::GetKey(KeyCode::Space) || Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::LeftCommand);
}

std::shared_ptr<LastPosForFingerId> DessinController::GetAtFingerId(int pId) const {
    for (const auto& record : lstLasPositions) {
        if (record->fingerId == pId) return record;
    }
    return nullptr;
}

void DessinController::RemoveAtFingerId(int pId) {
    std::erase_if(lstLasPositions, [pId](const auto& record) { return record->fingerId == pId; });
}

void DessinController::InvalidateCurrentInputs() { lstLasPositions = {}; }

void DessinController::OnGouacheChanged(Gouache& pNewGouache) { currentDrawingColor = pNewGouache.color; }

// The music setting of the parent area: it silences the drawing music and the start cue only.
bool DessinController::IsMusicOn() const { return AccountManager::Instance().Sound(); }

bool DessinController::IsTutorialRunning() const { return isInTutorial && isInTutorial(); }

void DessinController::PlaySound(const std::string& pName) { WiseSoundManager::Instance().PlaySound(pName); }

std::string DessinController::LayerEvent(int pSlot, const char* pSuffix) {
    return "Mus_Layer" + std::to_string(pSlot + 1) + pSuffix;
}

void DessinController::StartDrawing() {
    GoogleAnalyticsSingleton::Instance().LogScreen("Game");
    if (IsMusicOn()) {
        PlaySound("UI_GridStart");
        PlaySound("Mus_StartMusic");
    }
    tabMusicColorTracksActive.emplace();
    tabMusicColorTracksActive->fill(Color::Clear());
    if (!IsTutorialRunning()) StartSaveButtonAnimation();
}

void DessinController::StopDrawing() {
    PlaySound("Mus_StopMusic");
    tabMusicColorTracksActive.emplace();
    tabMusicColorTracksActive->fill(Color::Clear());
    for (int slot = 0; slot < musicLayerCount; ++slot) PlaySound(LayerEvent(slot, "_Off"));
    StopRoutine(kReminderRoutine);
    SetSaveParameter(false);
}

void DessinController::ManageWwizeOnDraw(const Color& pPreviousColor) {
    if (!IsMusicOn()) return;
    if (!(currentDrawingColor == Color::White()) && Time::time - lastTimePlayedNote > minimumTimeBetweenNotes) {
        PlaySound("Mus_Piano");
        lastTimePlayedNote = Time::time;
    }
    const Grille* grille = grilleController ? grilleController->LastUsedGrille() : nullptr;
    if (!grille || !tabMusicColorTracksActive) return;
    const int current = grille->GetNbTrianglesOfColor(currentDrawingColor);
    const int previous = grille->GetNbTrianglesOfColor(pPreviousColor);
    if (current == 1) {
        SwitchLayerOn();
    } else if (previous == 0) {
        SwitchLayersOff(pPreviousColor);
    }
}

void DessinController::EraseTriangle(Triangle& pTriangle) {
    if (IsTutorialRunning()) return;
    const Color previous = pTriangle.GetColor();
    if (!pTriangle.SetColor(Color::White(), true) || !IsMusicOn() || !tabMusicColorTracksActive) return;
    const Grille* grille = grilleController ? grilleController->LastUsedGrille() : nullptr;
    if (grille && grille->GetNbTrianglesOfColor(previous) == 0) SwitchLayersOff(previous);
}

void DessinController::SwitchLayerOn() {
    MusicTracks& tracks = *tabMusicColorTracksActive;
    std::vector<int> freeSlots;
    for (int slot = 0; slot < musicLayerCount; ++slot) {
        if (tracks[slot] == Color::Clear()) freeSlots.push_back(slot);
    }
    if (freeSlots.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, freeSlots.size() - 1);
    const int slot = freeSlots[pick(random)];
    tracks[slot] = currentDrawingColor;
    PlaySound(LayerEvent(slot, "_On"));
}

void DessinController::SwitchLayersOff(const Color& pColor) {
    MusicTracks& tracks = *tabMusicColorTracksActive;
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
    StopRoutine(kReminderRoutine);
    StartRoutine(RemindSaveLater(), kReminderRoutine);
}

void DessinController::StartSaveButtonAnimationNow() {
    SetSaveParameter(true);
    StartRoutine(EndSavePulse(), kPulseRoutine);
}

Routine DessinController::RemindSaveLater() {
    co_await WaitForSeconds{saveReminderDelay};
    SetSaveParameter(true);
    StartRoutine(EndSavePulse(), kPulseRoutine);
}

Routine DessinController::EndSavePulse() {
    co_await WaitForSeconds{saveReminderPulse};
    SetSaveParameter(false);
}
