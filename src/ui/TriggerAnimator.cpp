/*
 * Records each trigger, then runs its animation on this object if known.
 */
#include "ui/TriggerAnimator.h"

void TriggerAnimator::SetTrigger(const std::string& pTrigger) {
    lstTriggered.push_back(pTrigger);
    if (auto found = animations.find(pTrigger); found != animations.end()) found->second(GetObject());
}
