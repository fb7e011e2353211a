/*
 * Turns a tap into a tween of the scroll view's normalized vertical position, where 1 is the top
 * and 0 the bottom, and shows or hides the arrows by that same position. Travel gives the distance
 * that converts content units to this range.
 */
#include "ui/ScrollArrows.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

namespace {
// Near an end the arrow of that way goes: a last sliver is not worth a tap.
constexpr float kEndMargin = 0.01f;
}  // namespace

void ScrollArrows::Scroll(int pDirection) {
    const float travel = Travel();
    // Also keeps the division by travel below from dividing by zero.
    if (!scrollView || travel <= 0.0f) return;
    Object& self = GetObject();
    TweenManager& tweens = GetScene().Tweens();
    // Ends a glide still running, so a quick second tap starts from wherever the page has got to.
    tweens.StopAll(self);
    scrollView->StopMovement();
    const float from = scrollView->VerticalNormalizedPosition();
    // With step 340 and a travel of 1000, a tap down from 1 aims at 0.66; from 0.2 it would pass
    // the end and is held at 0.
    const float to = std::clamp(from - static_cast<float>(pDirection) * step / travel, 0.0f, 1.0f);
    TweenOptions options;
    options.time = transitionTime;
    options.easeType = EaseType::easeOutSine;
    options.onUpdate = [view = scrollView](float pValue) { view->SetVerticalNormalizedPosition(pValue); };
    tweens.ValueTo(self, from, to, options);
}

void ScrollArrows::Update() {
    if (!scrollView) return;
    const bool scrolls = Travel() > 0.0f;
    const float position = scrollView->VerticalNormalizedPosition();
    if (btnUp) btnUp->SetActive(scrolls && position < 1.0f - kEndMargin);
    if (btnDown) btnDown->SetActive(scrolls && position > kEndMargin);
}

float ScrollArrows::Travel() const {
    if (!scrollView || !scrollView->content) return 0.0f;
    return std::max(0.0f, RectLayout::Size(*scrollView->content).y - RectLayout::Size(scrollView->GetObject()).y);
}
