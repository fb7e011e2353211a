#pragma once

#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/ui/PointerEvents.h"
#include "engine/Component.h"

class Graphic;

// A pressable widget: tints its target graphic while pressed and calls its
// click listeners, in the order they were added, when released over it.
class Button : public Component, public IPointerHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void AddListener(std::function<void()> pListener) { lstOnClick.push_back(std::move(pListener)); }
    void RemoveAllListeners() { lstOnClick.clear(); }
    // What a tap does; also callable from code.
    void Click();
    void SetInteractable(bool pInteractable);

    bool HandlesPress() const override { return true; }
    void OnPointerDown(PointerEventData& pData) override;
    void OnPointerUp(PointerEventData& pData) override;
    void OnPointerClick(PointerEventData& pData) override;

    void Awake() override;

private:
    void Tint(const Color& pColor);
    std::vector<std::function<void()>> lstOnClick;
};
