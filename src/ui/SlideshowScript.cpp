/*
 * Steps a row of images along at a fixed rate and lights the dot of the image in view. Awake must
 * run first, since it measures the row and gathers the dots that OnEnable then resets. Update
 * turns frame time into fixed ticks for FixedStep, which moves on when _timer runs out. A drag
 * clears _continue, and within this class only ResetTransition sets it again.
 */
#include "ui/SlideshowScript.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

void SlideshowScript::Awake() {
    if (_pointContainer) {
        // Dots without a Graphic are kept as null so that dot i still belongs to image i;
        // ColorPoint skips them.
        for (const auto& dot : _pointContainer->Children()) _points.push_back(dot->GetComponent<Graphic>());
    }
    if (!_imageContainer) return;
    if (_imageContainer->ChildCount() > 0) _imageSize = RectLayout::Size(*_imageContainer->GetChild(0)).x;
    _imageContainerSize = _imageContainer->ChildCount();
    if (const auto* layout = _imageContainer->GetComponent<LayoutGroup>()) _padding = layout->spacing;
}

void SlideshowScript::OnEnable() {
    pendingTicks = 0.0f;
    ResetTransition();
}

ScrollView* SlideshowScript::View() const { return GetObject().GetComponent<ScrollView>(); }

void SlideshowScript::ColorPoint(int pIndex, const Color& pColor) {
    if (pIndex >= 0 && pIndex < static_cast<int>(_points.size()) && _points[pIndex]) _points[pIndex]->color = pColor;
}

void SlideshowScript::MoveTo(int pIndex, float pTime) {
    if (!_imageContainer) return;
    TweenOptions options;
    options.time = pTime;
    options.isLocal = true;
    // With images 100 wide and a spacing of 10, index 2 puts the row at x = -220.
    GetScene().Tweens().MoveTo(*_imageContainer, {-(_imageSize + _padding) * static_cast<float>(pIndex), 0.0f, 0.0f}, options);
}


void SlideshowScript::ResetTransition() {
    for (int i = 0; i < _imageContainerSize; ++i) ColorPoint(i, _pipColorDeactivated);
    ColorPoint(0, _pipColorActivated);
    _timer = TimeForEachSlide;
    _index = 0;
    MoveTo(0, _transitionTime);
    _continue = true;
}

void SlideshowScript::Update() {
    pendingTicks += Time::deltaTime;
    // A slow frame runs several ticks: 0.05 s gives two and leaves about 0.01 s for the next
    // frame.
    while (pendingTicks >= fixedTick) {
        pendingTicks -= fixedTick;
        FixedStep(fixedTick);
    }
}

void SlideshowScript::FixedStep(float pTick) {
    if (!_continue || _imageContainerSize <= 0) return;
    if (_timer >= 0.0f) {
        _timer -= pTick;
        return;
    }
    ColorPoint(_index, _pipColorDeactivated);
    _index = (_index + 1) % _imageContainerSize;
    ColorPoint(_index, _pipColorActivated);
    MoveTo(_index, _transitionTime);
    _timer = TimeForEachSlide;
}

void SlideshowScript::OnBeginDrag(PointerEventData&) {
    _continue = false;
    // The finger takes the row from a running transition.
    if (_imageContainer) GetScene().Tweens().StopAll(*_imageContainer);
    if (ScrollView* view = View()) _startDragPosition = view->HorizontalNormalizedPosition();
}

void SlideshowScript::OnEndDrag(PointerEventData&) {
    ScrollView* view = View();
    const float d = view ? view->HorizontalNormalizedPosition() - _startDragPosition : 0.0f;
    if (std::abs(d) > _slideSensitivity && _imageContainerSize > 0) {
        // Adding the size keeps the index from going negative: from 0 of 5 images, a swipe back
        // gives (0 - 1 + 5) % 5 = 4.
        _index = (_index + (d > 0 ? 1 : -1) + _imageContainerSize) % _imageContainerSize;
        for (int i = 0; i < _imageContainerSize; ++i) ColorPoint(i, _pipColorDeactivated);
        ColorPoint(_index, _pipColorActivated);
    }
    MoveTo(_index, _snapTime);
}
