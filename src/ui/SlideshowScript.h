#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class Graphic;
class Object;
class ScrollView;

// A horizontal scroll view of equal images as an automatic slideshow with
// page dots, which the user can also swipe.
class SlideshowScript : public Component, public IPointerHandler {
public:
    // The moving row of images (a horizontal layout) and the row of dots.
    Object* _imageContainer = nullptr;
    Object* _pointContainer = nullptr;
    float _snapTime = 0.3f;
    float _transitionTime = 0.5f;
    float _slideSensitivity = 0.05f;
    float TimeForEachSlide = 4.0f;
    Color _pipColorActivated = Color::White();
    Color _pipColorDeactivated{1.0f, 1.0f, 1.0f, 0.4f};

    std::vector<Graphic*> _points;
    float _timer = 0.0f;
    int _index = 0;
    float _imageSize = 0.0f;
    int _imageContainerSize = 0;
    float _padding = 0.0f;
    bool _continue = false;
    float _startDragPosition = 0.0f;

    // Seconds per automatic step, as a fixed-rate physics tick would count.
    static constexpr float fixedTick = 0.02f;

    void ResetTransition();
    // The automatic step of one fixed-rate tick.
    void FixedStep(float pTick);

    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(PointerEventData& pPed) override;
    void OnEndDrag(PointerEventData& pPed) override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void MoveTo(int pIndex, float pTime);
    void ColorPoint(int pIndex, const Color& pColor);
    ScrollView* View() const;

    float pendingTicks = 0.0f;
};
