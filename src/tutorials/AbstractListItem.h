#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class Image;

// The base of every pressable list entry: darkens its image while pressed and
// calls OnClick when the press is released over it.
class AbstractListItem : public Component, public IPointerHandler {
public:
    // The image that shows the press; the entry's own image when left unset.
    Image* targetImage = nullptr;
    Color originalColor = Color::White();

    static constexpr Color pressedColor{0.8f, 0.8f, 0.8f, 1.0f};

    bool HandlesPress() const override { return true; }
    void OnPointerDown(PointerEventData& pData) override;
    void OnPointerUp(PointerEventData& pData) override;
    void OnPointerClick(PointerEventData& pData) override;
    virtual void OnClick() = 0;

    // True shows the pressed colour; false puts the remembered colour back.
    void SetIsPressed(bool pIsPressed);

protected:
    Image* TargetImage();

private:
    bool pressed = false;
};
