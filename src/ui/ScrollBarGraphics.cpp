/*
 * Pages a horizontal row and snaps it so that an item lines up at the left. Every frame Update
 * finds the item nearest _pivotPointX, sets both arrows by it and, once the row has slowed after a
 * drag, runs SnapToPosition. An arrow tap goes through MoveFeed, which slides the content one step
 * and snaps when the slide completes. MoveFeed closes canClick and ResetClickState opens it after
 * the snap, while _hasTriggered limits a drag to one snap. Items come from a RecycledRow if the
 * content has one, else from its children.
 */
#include "ui/ScrollBarGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "ui/RecycledRow.h"

int ScrollBarGraphics::FittingItemCount(float pAspect) { return pAspect >= 1.7f ? 4 : 3; }

float ScrollBarGraphics::ScreenAspect() {
    if (Scene* scene = Scene::Current(); scene && scene->MainCamera()) return scene->MainCamera()->Aspect();
    // A window of zero height gives 1 instead of a division by zero.
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

void ScrollBarGraphics::Awake() {
    if (!_scrollRect) _scrollRect = GetObject().GetComponent<ScrollView>();
    _fittingItemCount = FittingItemCount(ScreenAspect());
}

RecycledRow* ScrollBarGraphics::Recycled() const {
    return _scrollRect && _scrollRect->content ? _scrollRect->content->GetComponent<RecycledRow>() : nullptr;
}

int ScrollBarGraphics::ItemCount() const {
    // The children of a recycled row are only its built window, so the row's own count is used.
    if (const RecycledRow* row = Recycled()) return row->EntryCount();
    return _scrollRect && _scrollRect->content ? _scrollRect->content->ChildCount() : 0;
}

Object* ScrollBarGraphics::ItemAt(int pIndex) const {
    // The index counts entries, not children, so a recycled row gives null for an entry outside
    // its window.
    if (const RecycledRow* row = Recycled()) return row->ObjectOf(pIndex);
    return _scrollRect->content->GetChild(pIndex);
}

int ScrollBarGraphics::_GetLeftMostIndex() {
    if (!_scrollRect || !_scrollRect->content) return -1;
    const Object& content = *_scrollRect->content;
    // A recycled row has objects for the entries around the screen only.
    const RecycledRow* row = Recycled();
    const int first = row ? row->FirstBuilt() : 0;
    const int end = row ? first + static_cast<int>(row->Built().size()) : content.ChildCount();
    // Starts just past the content's width: items farther from the pivot than that are not picked,
    // and a row without items gives -1. On a tie the strict comparison below keeps the earlier
    // item.
    float nearest = RectLayout::Size(content).x + 1.0f;
    int index = -1;
    for (int i = first; i < end; ++i) {
        const float distance = std::abs(ItemAt(i)->Position().x - static_cast<float>(_pivotPointX));
        if (distance < nearest) {
            nearest = distance;
            index = i;
        }
    }
    return index;
}

void ScrollBarGraphics::LeftArrowUpdate() { ShowLeftArrow(_GetLeftMostIndex()); }

void ScrollBarGraphics::RightArrowUpdate() { ShowRightArrow(_GetLeftMostIndex()); }

void ScrollBarGraphics::ShowLeftArrow(int pLeftMost) {
    if (LeftArrow) LeftArrow->SetActive(pLeftMost > 0);
}

void ScrollBarGraphics::ShowRightArrow(int pLeftMost) {
    // With 10 items and 4 fitting, the arrow shows up to leftmost item 5 and goes at 6, when items
    // 6 to 9 fill the screen.
    if (RightArrow) RightArrow->SetActive(pLeftMost >= 0 && pLeftMost < ItemCount() - _fittingItemCount);
}

void ScrollBarGraphics::Update() {
    // One search for the leftmost item serves both arrows every frame.
    const int leftMost = _GetLeftMostIndex();
    ShowLeftArrow(leftMost);
    ShowRightArrow(leftMost);
    if (!_scrollRect) return;
    // The flag starts true, so nothing snaps here until a drag has ended; then the first slow
    // enough frame snaps once.
    if (std::abs(_scrollRect->velocity.x) < _snapSensitivity && !_hasTriggered) {
        _hasTriggered = true;
        SnapToPosition();
    }
}

void ScrollBarGraphics::OnEndDrag(PointerEventData&) { _hasTriggered = false; }

void ScrollBarGraphics::StopTweensOnScreen() {
    // Every tween of the interface this row is drawn in; the world's own
    // animations (the grid's triangles) are left alone.
    const Canvas* canvas = RectLayout::CanvasOf(GetObject());
    Object* screen = canvas ? &canvas->GetObject() : &GetObject();
    TweenManager& tweens = GetScene().Tweens();
    // An explicit stack walks the whole subtree; the order of the visits does not matter.
    std::vector<Object*> pending{screen};
    while (!pending.empty()) {
        Object* at = pending.back();
        pending.pop_back();
        tweens.StopAll(*at);
        for (const auto& child : at->Children()) pending.push_back(child.get());
    }
}

void ScrollBarGraphics::SnapToPosition() {
    const int count = ItemCount();
    // A row that fits on one screen has nowhere to snap to.
    if (_fittingItemCount >= count) return;
    StopTweensOnScreen();
    // The view's own motion must end as well, or it would pull against the snap tween.
    _scrollRect->StopMovement();
    // The cap keeps the last screen full: with 10 items and 4 fitting, a leftmost item 8 becomes
    // 6.
    const int index = std::min(_GetLeftMostIndex(), count - _fittingItemCount);
    if (index < 0) return;
    Object& content = *_scrollRect->content;
    const auto* layout = content.GetComponent<LayoutGroup>();
    const RecycledRow* row = Recycled();
    // A recycled row's present left padding includes the room of unbuilt entries, so its base
    // padding is taken instead.
    const float leftPadding = row ? static_cast<float>(row->BasePaddingLeft()) : layout ? static_cast<float>(layout->padding.left) : 0.0f;
    const Object* found = ItemAt(index);
    if (!found) return;
    const Object& item = *found;
    TweenOptions options;
    options.time = _timeForSnap;
    options.isLocal = true;
    // With a left padding of 20 and an item at local x 500, the content goes to x -480.
    GetScene().Tweens().MoveTo(content, {leftPadding - item.localPosition.x, item.localPosition.y, 0.0f}, options);
    // An earlier wait is dropped, so that it cannot allow clicks before this snap has ended.
    StopRoutine("ResetClickState");
    StartRoutine(ResetClickState(), "ResetClickState");
}

Routine ScrollBarGraphics::ResetClickState() {
    // The default snap of 0.25 gives a wait of 0.35 seconds, a little past its end.
    co_await WaitForSeconds{_timeForSnap + 0.1f};
    canClick = true;
}

void ScrollBarGraphics::MoveFeed(int pDirection) {
    if (!canClick || !_scrollRect || !_scrollRect->content) return;
    // Closed before the slide starts, so further taps are ignored while the row moves.
    canClick = false;
    const int leftMost = _GetLeftMostIndex();
    const bool allowed = pDirection == 1 ? leftMost > 0 : leftMost < ItemCount() - _fittingItemCount;
    if (!allowed) {
        // Nothing moves, so no snap will give the arrows back.
        canClick = true;
        return;
    }
    Object& content = *_scrollRect->content;
    const float step = _imageTemplate ? RectLayout::Size(*_imageTemplate).x : 0.0f;
    // Paging back raises x, and the cap at 0 stops the row at its start: with a template 300 wide
    // the step is 390, so paging back from -200 ends at 0, not 190.
    const float targetX = std::min(content.localPosition.x + (step + itemSpacing) * static_cast<float>(pDirection), 0.0f);
    TweenOptions options;
    options.time = _timeForTransition;
    options.isLocal = true;
    options.onComplete = [this] { SnapToPosition(); };
    GetScene().Tweens().MoveTo(content, {targetX, 0.0f, 0.0f}, options);
}
