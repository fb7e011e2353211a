/*
 * Bobs an element in world space: each turn flips the direction and draws a new height, and every
 * frame eases toward it.
 */
#include "ui/NewDrawingBaloonAnimation.h"

#include "engine/Object.h"
#include "engine/Time.h"
#include "ui/MotionRandom.h"

void NewDrawingBaloonAnimation::Start() {
    direction = MotionRandom::Sign();
    startPos = GetObject().Position();
}

void NewDrawingBaloonAnimation::Update() {
    timeToNextTick -= Time::deltaTime;
    // True on the first frame, as the timer starts at 0.
    if (timeToNextTick <= 0.0f) {
        timeToNextTick = MotionRandom::Range(1.5f, 3.0f);
        direction = -direction;
        currentAmplitude = MotionRandom::Range(0.01f, 0.04f) * static_cast<float>(Screen::height);
    }
    Object& element = GetObject();
    // The amplitude is used in pixels with no canvas scale, and z eases to 0 rather than to
    // startPos.z.
    const Vector3 target{startPos.x, startPos.y + currentAmplitude * static_cast<float>(direction), 0.0f};
    element.SetPosition(Vector3::Lerp(element.Position(), target, Time::deltaTime * 0.5f));
}
