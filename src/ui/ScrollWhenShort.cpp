/*
 * Sets the content's height every frame to the larger of designHeight and the view's own height,
 * and goes back to the top once nothing is left to scroll.
 */
#include "ui/ScrollWhenShort.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

void ScrollWhenShort::Fit() {
    if (!scrollView || !scrollView->content || !scrollView->content->rect) return;
    Object& content = *scrollView->content;
    // With a designHeight of 600, a view 400 high gets content of 600, and a view 800 high gets
    // 800.
    const float height = std::max(designHeight, RectLayout::OwnSize(GetObject()).y);
    if (content.rect->sizeDelta.y == height) return;
    content.rect->sizeDelta.y = height;
    // A view that grew past the content's overflow keeps no offset it cannot show.
    if (height <= RectLayout::OwnSize(GetObject()).y) ScrollToTop();
}

void ScrollWhenShort::ScrollToTop() {
    if (!scrollView || !scrollView->content) return;
    scrollView->StopMovement();
    scrollView->content->localPosition.y = 0.0f;
}
