/*
 * Keeps the enabled state of a behaviour and runs its routines. SetEnabled pairs OnEnable with
 * OnDisable through enabledCalled, while StartRoutine fills a list that StepRoutines advances.
 * Stopping a routine only marks its entry; the entry leaves the list at the end of a StepRoutines
 * pass, so indexes stay valid while routines start and stop each other.
 */
#include "engine/Component.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"

Component::~Component() = default;

// Needs a component attached to an object that is in a scene; unlike Name, it does not check the
// owner.
Scene& Component::GetScene() const { return *owner->GetScene(); }

std::string Component::Name() const { return owner ? owner->name : std::string(); }

void Component::SetEnabled(bool pEnabled) {
    if (enabled == pEnabled) return;
    enabled = pEnabled;
    // Before Awake or on an inactive object only the flag changes, and no callback runs here.
    if (!awake || !owner->ActiveInHierarchy()) return;
    if (pEnabled && !enabledCalled) {
        // Set before the callback, so that an OnEnable which disables its own component gets the
        // matching OnDisable.
        enabledCalled = true;
        OnEnable();
    } else if (!pEnabled && enabledCalled) {
        enabledCalled = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const { return enabled && awake && owner && owner->ActiveInHierarchy(); }

void Component::StartRoutine(Routine pRoutine, std::string pName) {
    if (pRoutine.Done()) return;
    // Runs up to its first wait now, as the frame loop would.
    if (!pRoutine.Step()) return;
    // Listed only after its first step: during that step neither StopRoutine nor IsRoutineRunning
    // finds it by name.
    lstRoutines.push_back({std::move(pName), std::move(pRoutine)});
}

void Component::StopRoutine(const std::string& pName) {
    for (auto& entry : lstRoutines) {
        // Names need not be unique: every routine of that name stops, and the default empty name
        // stops all the unnamed ones.
        if (entry.name == pName) Stop(entry);
    }
}

void Component::StopAllRoutines() {
    for (auto& entry : lstRoutines) Stop(entry);
}

bool Component::IsRoutineRunning(const std::string& pName) const {
    return std::any_of(lstRoutines.begin(), lstRoutines.end(),
                       [&](const NamedRoutine& entry) { return entry.name == pName && !entry.stopped; });
}

void Component::Stop(NamedRoutine& pEntry) {
    pEntry.stopped = true;
    pEntry.routine = Routine();
}

void Component::StepRoutines() {
    // Index loop: a routine may start another on this component while it runs.
    for (std::size_t i = 0; i < lstRoutines.size(); ++i) {
        if (lstRoutines[i].stopped) continue;
        // Stepped from outside the list, so that a routine stopping itself
        // never destroys the frame it runs in.
        Routine routine = std::move(lstRoutines[i].routine);
        const bool running = routine.Step();
        // The entry is looked up again by index because a routine started during the step may have
        // moved the list's storage. If the step stopped its own entry, the routine is not put back
        // and ends with this local variable, after Step has returned.
        if (running && !lstRoutines[i].stopped) lstRoutines[i].routine = std::move(routine);
        else lstRoutines[i].stopped = true;
    }
    std::erase_if(lstRoutines, [](const NamedRoutine& entry) { return entry.stopped; });
}

bool Component::CheckWiring(std::string_view pComponent, std::initializer_list<std::pair<const char*, const void*>> pReferences) const {
    std::string missing;
    for (const auto& [name, reference] : pReferences) {
        // The separator goes in only after a first name: with b and c unset, the list reads "b,
        // c".
        if (!reference) missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (missing.empty()) return true;
    Log::Warning(std::string(pComponent) + " on " + Name() + ": not wired in the layout: " + missing + "; what needs them does nothing");
    return false;
}
