#include "ui/BallonFlotteAnimation.h"

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "ui/MotionRandom.h"

void BallonFlotteAnimation::Start() { direction = MotionRandom::Sign(); }

void BallonFlotteAnimation::Update() {
    timeToNextTick -= Time::deltaTime;
    if (timeToNextTick <= 0.0f) {
        timeToNextTick = MotionRandom::Range(2.0f, 4.0f);
        direction = -direction;
        currentAmplitude = MotionRandom::Range(0.05f, 0.075f) * static_cast<float>(Screen::height);
    }
    Object& element = GetObject();
    const Canvas* canvas = RectLayout::CanvasOf(element);
    const float pixelsPerUnit = canvas ? canvas->ScaleFactor() : 1.0f;
    const Vector3 target{0.0f, currentAmplitude / pixelsPerUnit * static_cast<float>(direction), 0.0f};
    element.localPosition = Vector3::Lerp(element.localPosition, target, Time::deltaTime * 0.35f);
}
