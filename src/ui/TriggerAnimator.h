#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

// An element's named animations, started by a trigger name (the layout
// supplies them as tween sequences). Unknown triggers are remembered and
// do nothing else.
class TriggerAnimator : public Component {
public:
    using Animation = std::function<void(Object&)>;

    void AddAnimation(const std::string& pTrigger, Animation pAnimation) { animations[pTrigger] = std::move(pAnimation); }
    void SetTrigger(const std::string& pTrigger);

    // Every trigger set, in order.
    const std::vector<std::string>& Triggered() const { return lstTriggered; }

private:
    std::map<std::string, Animation> animations;
    std::vector<std::string> lstTriggered;
};
