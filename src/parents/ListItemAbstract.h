#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"
#include "engine/ui/PointerEvents.h"

// Base of list rows that react to taps and drags. A tap selects the row; a
// press starts a drag that follows the pointer in world space and says when it
// passes over a screen control.
class ListItemAbstract : public Component, public IPointerHandler {
public:
    bool inDrag = false;
    bool onUI = false;
    bool canUse = true;
    bool isDragInLocker = false;

    bool CanUse() const { return canUse; }
    void SetCanUse(bool pCanUse) { canUse = pCanUse; }
    bool OnUI() const { return onUI; }

    bool HandlesPress() const override { return true; }
    void OnPointerClick(PointerEventData& pData) override;
    void OnPointerDown(PointerEventData& pData) override;

    virtual void Select() = 0;
    virtual void DragStart() = 0;
    virtual void UpdateDrag(Vector3 pWorldPosition) = 0;
    virtual void DragEnd() = 0;
    virtual void DragEnterUI() = 0;
    virtual void DragLeaveUI() = 0;

    void Update() override;
};
