/*
 * Holds the registered toggles and switches the others off when one goes on. It works through the
 * toggles' own setters, which consult the group in turn; a toggle that is already off ignores the
 * call.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

void ToggleGroup::RegisterToggle(Toggle& pToggle) {
    if (std::find(lstToggles.begin(), lstToggles.end(), &pToggle) == lstToggles.end()) lstToggles.push_back(&pToggle);
}

void ToggleGroup::UnregisterToggle(Toggle& pToggle) { std::erase(lstToggles, &pToggle); }

void ToggleGroup::NotifyToggleOn(Toggle& pToggle, bool pNotify) {
    // A copy, since listeners run by SetIsOn may enable or disable toggles, which changes
    // lstToggles.
    auto toggles = lstToggles;
    for (Toggle* toggle : toggles) {
        if (toggle == &pToggle) continue;
        if (pNotify) toggle->SetIsOn(false);
        else toggle->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(lstToggles.begin(), lstToggles.end(), [](const Toggle* t) { return t->isOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> result;
    std::copy_if(lstToggles.begin(), lstToggles.end(), std::back_inserter(result), [](const Toggle* t) { return t->isOn; });
    return result;
}

void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.empty() && !allowSwitchOff && !lstToggles.empty()) {
        lstToggles.front()->SetIsOn(true);
        return;
    }
    // With several on, the first registered of them stays. For A off, B on and C on, B is kept,
    // and C goes off with its listeners told.
    if (on.size() > 1) NotifyToggleOn(*on.front());
}

void ToggleGroup::Start() { EnsureValidState(); }
