#include "ui/Ballon.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "ui/MotionRandom.h"

void Ballon::Start() {
    Object& element = GetObject();
    basePos = element.Position();
    const Canvas* canvas = RectLayout::CanvasOf(element);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    hiddenPos = basePos + Vector3{0.0f, 2.5f * RectLayout::Size(element).y * scale, 0.0f};
    transformContent = element.GetChild(0);
    element.SetActive(false);
}

void Ballon::Show() {
    Object& element = GetObject();
    element.SetActive(true);
    // A second show restarts the drop instead of fighting the first one.
    element.GetScene()->Tweens().StopAll(element);
    element.SetPosition(hiddenPos);
    TweenOptions options;
    options.time = dropTime;
    options.delay = MotionRandom::Range(0.2f, 0.7f);
    options.easeType = EaseType::easeOutSine;
    // The path hidden → base → base ends on a leg of no length: the whole time is the drop.
    element.GetScene()->Tweens().MoveTo(element, basePos, options);
}

void Ballon::Hide() {
    Object& element = GetObject();
    element.GetScene()->Tweens().StopAll(element);
    TweenOptions options;
    options.time = riseTime;
    options.delay = MotionRandom::Range(0.0f, 0.1f);
    options.easeType = EaseType::linear;
    options.onComplete = [this] { BallonSlidedOut(); };
    element.GetScene()->Tweens().MoveTo(element, hiddenPos, options);
}

void Ballon::BallonSlidedOut() { GetObject().SetActive(false); }
