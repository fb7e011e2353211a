#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class Object;
class RecycledRow;
class ScrollView;

// Turns a horizontal row of thumbnails into a paged row: after a fling it
// snaps an item onto a reference point, and two arrows page it by one item.
class ScrollBarGraphics : public Component, public IPointerHandler {
public:
    Object* LeftArrow = nullptr;
    Object* RightArrow = nullptr;
    // World x of the point items snap to.
    int _pivotPointX = 0;
    // Its width is the paging step.
    Object* _imageTemplate = nullptr;
    float _timeForTransition = 0.3f;
    float _timeForSnap = 0.25f;
    float _snapSensitivity = 200.0f;
    ScrollView* _scrollRect = nullptr;
    bool _hasTriggered = true;
    int _fittingItemCount = 3;
    bool canClick = true;

    // Room the layout leaves between two items, added to the paging step.
    static constexpr float itemSpacing = 90.0f;

    // Items a row shows on one screen: 4 on screens of aspect 1.7 or more, else 3.
    static int FittingItemCount(float pAspect);
    // The aspect of the scene's camera, else of the window.
    static float ScreenAspect();

    // 1 pages back (left arrow), -1 forward (right arrow).
    void MoveFeed(int pDirection);
    void SnapToPosition();
    int _GetLeftMostIndex();
    void LeftArrowUpdate();
    void RightArrowUpdate();

    bool HandlesDrag() const override { return true; }
    void OnEndDrag(PointerEventData& pData) override;

    void Awake() override;
    void Update() override;

private:
    void ShowLeftArrow(int pLeftMost);
    void ShowRightArrow(int pLeftMost);
    Routine ResetClickState();
    int ItemCount() const;
    RecycledRow* Recycled() const;
    Object* ItemAt(int pIndex) const;
    void StopTweensOnScreen();
};
