#include "canvas/StrokeInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"

namespace {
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

void StrokeInput::Poll(const Scene& pScene) {
    if (!AnyPointerActive()) return;
    if (IsPointerOverUIObject(pScene)) {
        for (const auto& record : lstLasPositions) record->downPathKnown = false;
        EndLiftedStrokes();
        return;
    }
    PollTouches(pScene);
    if (!hasTouchScreen) PollMouse(pScene);
}

bool StrokeInput::AnyPointerActive() {
    // With no finger and no button there is nothing to draw or to forget.
    return Input::TouchCount() > 0 || Input::GetMouseButton() || Input::GetMouseButtonUp();
}

void StrokeInput::PollTouches(const Scene& pScene) {
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase == TouchPhase::Began) AddRecord(touch.fingerId)->downPos = ScreenToWorld(pScene, touch.position);
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Ended) {
            Draw(pScene, Vector3(touch.position), GetAtFingerId(touch.fingerId));
        }
        if (touch.phase == TouchPhase::Ended) RemoveAtFingerId(touch.fingerId);
        // A cancelled touch keeps its record, but its stroke is over.
        if (touch.phase == TouchPhase::Canceled) EndStroke(touch.fingerId);
    }
}

void StrokeInput::PollMouse(const Scene& pScene) {
    if (Input::GetMouseButtonDown()) AddRecord(mouseId);
    if (Input::GetMouseButton()) Draw(pScene, Vector3(Input::MousePosition()), GetAtFingerId(mouseId));
    if (Input::GetMouseButtonUp()) RemoveAtFingerId(mouseId);
}

void StrokeInput::EndLiftedStrokes() {
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) EndStroke(touch.fingerId);
    }
    if (!hasTouchScreen && Input::GetMouseButtonUp()) EndStroke(mouseId);
}

std::shared_ptr<LastPosForFingerId> StrokeInput::AddRecord(int pId) {
    // A pointer lifted over a widget kept its record; a new press of the same
    // id must not continue that old stroke from where it stopped.
    RemoveAtFingerId(pId);
    auto record = std::make_shared<LastPosForFingerId>();
    record->fingerId = pId;
    lstLasPositions.push_back(record);
    return record;
}

std::optional<Vector3> StrokeInput::ScreenToWorld(const Scene& pScene, Vector2 pScreen) {
    const Camera* camera = pScene.MainCamera();
    if (!camera) return std::nullopt;
    return camera->ScreenToWorldPoint(pScreen);
}

bool StrokeInput::IsPointerOverUIObject(const Scene& pScene) const {
    // The primary touch stands for the pointer while a finger is down.
    const Vector2 pointer = Input::TouchCount() > 0 ? Input::Touches().front().position : Input::MousePosition();
    return EventSystem::IsPointerOverWidget(pScene, pointer);
}

void StrokeInput::Draw(const Scene& pScene, Vector3 pScreenPosition, const std::shared_ptr<LastPosForFingerId>& pLastWorldPos) {
    if (!pLastWorldPos) return;
    const std::optional<Vector3> world = ScreenToWorld(pScene, pScreenPosition.XY());
    if (!world) return;
    if (!pLastWorldPos->HasLastPos()) {
        pLastWorldPos->lastPos = *world;
        PaintDownPoint(*pLastWorldPos, *world);
    }
    if (FillGap(pLastWorldPos->lastPos, *world, *pLastWorldPos)) pLastWorldPos->lastPos = *world;
    Sample(*world, pLastWorldPos->fingerId);
}

bool StrokeInput::FillGap(Vector3 pFrom, Vector3 pTo, const LastPosForFingerId& pRecord) {
    const float dx = pTo.x - pFrom.x;
    const float dy = pTo.y - pFrom.y;
    const float planar = std::sqrt(dx * dx + dy * dy);
    if (!(planar > MAX_DISTANCE_BETWEEN_DRAW) || !std::isfinite(planar)) return false;
    const Vector3 delta = pTo - pFrom;
    const int samples = std::clamp(RoundHalfToEven(planar / MAX_DISTANCE_BETWEEN_DRAW), 1, kMaxSamplesPerSegment);
    for (int i = 0; i < samples; ++i) {
        Sample(pFrom + delta * (static_cast<float>(i) / static_cast<float>(samples)), pRecord.fingerId);
    }
    return true;
}

void StrokeInput::PaintDownPoint(LastPosForFingerId& pRecord, Vector3 pFirstSample) {
    // A quick swipe is first seen far from where the finger came down: the
    // stretch between is filled as any gap is, and the stroke's anchor stays
    // at its first sample, as for a slow stroke.
    const std::optional<Vector3> down = std::exchange(pRecord.downPos, std::nullopt);
    if (!down || (pRecord.downPathKnown && FillGap(*down, pFirstSample, pRecord))) return;
    if (!triangleAt || triangleAt(down->XY()) != triangleAt(pFirstSample.XY())) Sample(*down, pRecord.fingerId);
}

void StrokeInput::Sample(Vector3 pWorld, int pFingerId) {
    if (onSample) onSample(pWorld, pFingerId);
}

void StrokeInput::EndStroke(int pFingerId) {
    if (onStrokeEnded) onStrokeEnded(pFingerId);
}

std::shared_ptr<LastPosForFingerId> StrokeInput::GetAtFingerId(int pId) const {
    for (const auto& record : lstLasPositions) {
        if (record->fingerId == pId) return record;
    }
    return nullptr;
}

void StrokeInput::RemoveAtFingerId(int pId) {
    const bool had = GetAtFingerId(pId) != nullptr;
    std::erase_if(lstLasPositions, [pId](const auto& record) { return record->fingerId == pId; });
    if (had) EndStroke(pId);
}

void StrokeInput::InvalidateCurrentInputs() {
    const auto records = std::exchange(lstLasPositions, {});
    for (const auto& record : records) EndStroke(record->fingerId);
}
