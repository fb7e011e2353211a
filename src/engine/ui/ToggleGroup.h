#pragma once

#include <vector>

#include "engine/Component.h"

class Toggle;

// Keeps at most one of its toggles on; without allowSwitchOff exactly one
// (the first registered, when the group starts with none on).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& pToggle);
    void UnregisterToggle(Toggle& pToggle);
    // pToggle went on: every other toggle of the group goes off.
    void NotifyToggleOn(Toggle& pToggle, bool pNotify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Leaves one toggle on (or none where allowed).
    void EnsureValidState();

    void Start() override;

private:
    std::vector<Toggle*> lstToggles;
};
