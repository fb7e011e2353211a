#pragma once

#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class Graphic;
class ToggleGroup;

// An on/off switch. A tap flips it; `graphic` (the check mark) is enabled only
// while it is on. In a group, switching one on switches the others off. The
// value-changed listeners hear every set that goes through SetIsOn, in the
// order they were added.
class Toggle : public Component, public IPointerHandler {
public:
    // The state; layout code may set it before the first frame.
    bool isOn = false;
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // tinted while pressed; the object's own graphic by default
    Graphic* graphic = nullptr;        // shown while on
    Color normalColor = Color::White();
    Color pressedColor{0.8f, 0.8f, 0.8f, 1.0f};

    void SetIsOn(bool pOn);
    void SetIsOnWithoutNotify(bool pOn);
    void SetGroup(ToggleGroup* pGroup);

    void AddValueChangedListener(std::function<void(bool)> pListener) { lstOnValueChanged.push_back(std::move(pListener)); }
    void RemoveAllListeners() { lstOnValueChanged.clear(); }

    bool HandlesPress() const override { return true; }
    void OnPointerDown(PointerEventData& pData) override;
    void OnPointerUp(PointerEventData& pData) override;
    void OnPointerClick(PointerEventData& pData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool pOn, bool pNotify);
    void ShowGraphic();
    void Tint(const Color& pColor);

    ToggleGroup* group = nullptr;
    std::vector<std::function<void(bool)>> lstOnValueChanged;
};
