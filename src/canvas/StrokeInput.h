#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/LastPosForFingerId.h"
#include "engine/Vector.h"

class Scene;
class Triangle;

// Turns the pointers into strokes: one record per finger (or the mouse) from
// down to up, and samples along each stroke no further apart than
// MAX_DISTANCE_BETWEEN_DRAW, in world space. What a sample does is the tools'
// business: every sample goes to onSample, and the end of every stroke to
// onStrokeEnded (also when the pointer was lifted over a widget).
class StrokeInput {
public:
    static constexpr float MAX_DISTANCE_BETWEEN_DRAW = 0.2f;
    static constexpr int mouseId = -1;

    // Handheld devices read touches only; others read touches and the mouse.
    bool hasTouchScreen = false;
    std::vector<std::shared_ptr<LastPosForFingerId>> lstLasPositions;
    std::function<void(Vector3 pWorld, int pFingerId)> onSample;
    std::function<void(int pFingerId)> onStrokeEnded;
    // The triangle under a world point, to tell whether a swipe left the triangle it came down on.
    std::function<Triangle*(Vector2 pWorld)> triangleAt;

    // One frame of pointers.
    void Poll(const Scene& pScene);
    bool IsPointerOverUIObject(const Scene& pScene) const;
    void Draw(const Scene& pScene, Vector3 pScreenPosition, const std::shared_ptr<LastPosForFingerId>& pLastWorldPos);
    std::shared_ptr<LastPosForFingerId> GetAtFingerId(int pId) const;
    void RemoveAtFingerId(int pId);
    void InvalidateCurrentInputs();

private:
    void PollTouches(const Scene& pScene);
    void PollMouse(const Scene& pScene);
    // The pointers lifted this frame end their strokes; their records stay.
    void EndLiftedStrokes();
    std::shared_ptr<LastPosForFingerId> AddRecord(int pId);
    void Sample(Vector3 pWorld, int pFingerId);
    void EndStroke(int pFingerId);
    void PaintDownPoint(LastPosForFingerId& pRecord, Vector3 pFirstSample);
    // Samples from pFrom towards pTo (pTo itself not) when they are further
    // apart than the sample distance; false when they are not.
    bool FillGap(Vector3 pFrom, Vector3 pTo, const LastPosForFingerId& pRecord);
    static bool AnyPointerActive();
    static std::optional<Vector3> ScreenToWorld(const Scene& pScene, Vector2 pScreen);
};
