/*
 * Bobs an element by easing its local position each frame toward a target that flips between above
 * and below startPos at random intervals.
 */
#include "ui/BallonFlotteAnimation.h"

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "ui/MotionRandom.h"

void BallonFlotteAnimation::Start() {
    direction = MotionRandom::Sign();
    startPos = aroundStartPosition ? GetObject().localPosition : Vector3{};
}

void BallonFlotteAnimation::Update() {
    // The timer starts at 0, so the first frame already draws a swing and flips the direction
    // Start drew.
    timeToNextTick -= Time::deltaTime;
    if (timeToNextTick <= 0.0f) {
        timeToNextTick = MotionRandom::Range(tickTimeRange.x, tickTimeRange.y);
        direction = -direction;
        currentAmplitude = MotionRandom::Range(amplitudeRange.x, amplitudeRange.y) * static_cast<float>(Screen::height);
    }
    Object& element = GetObject();
    const Canvas* canvas = RectLayout::CanvasOf(element);
    // The amplitude is in screen pixels but localPosition is in canvas units: 50 pixels under a
    // scale factor of 2 become 25 units.
    const float pixelsPerUnit = canvas ? canvas->ScaleFactor() : 1.0f;
    const Vector3 target{startPos.x, startPos.y + currentAmplitude / pixelsPerUnit * static_cast<float>(direction), startPos.z};
    element.localPosition = Vector3::Lerp(element.localPosition, target, Time::deltaTime * followSpeed);
}
