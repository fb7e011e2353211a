/*
 * Keeps a list of named steps and calls them in order.
 */
#include "engine/FrameServices.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, FrameServices::Step>>& Services() {
    // Created on first use, so a service may be added even during static initialisation.
    static std::vector<std::pair<std::string, FrameServices::Step>> services;
    return services;
}

}  // namespace

void FrameServices::Add(const std::string& pName, Step pStep) {
    for (auto& [name, step] : Services()) {
        if (name == pName) {
            // A replaced service keeps its place in the order.
            step = std::move(pStep);
            return;
        }
    }
    Services().emplace_back(pName, std::move(pStep));
}

void FrameServices::Remove(const std::string& pName) {
    std::erase_if(Services(), [&pName](const auto& pEntry) { return pEntry.first == pName; });
}

void FrameServices::StepAll() {
    // A copy: a step may add or remove services.
    const auto services = Services();
    for (const auto& [name, step] : services) {
        if (step) step();
    }
}
