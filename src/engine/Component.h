#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Routine.h"

class Object;
class Scene;

// Base of every behaviour attached to an Object.
//
// Lifecycle, in this order:
//   Awake      once, at the scene's next activation pass after AddComponent
//              (the start of the next frame, or Scene::Activate()) and only
//              once the object is active in the hierarchy; layout code sets
//              the fields in between.
//   OnEnable   right after Awake, and whenever the component or its object
//              becomes active again.
//   Start      once, before the first Update, in the frame's Start step.
//   Update     every frame while active and enabled.
//   routines   after every Update of the frame (Scene).
//   OnDisable  when the component or its object stops being active.
//   OnDestroy  at the end of the frame in which the object was destroyed,
//              after OnDisable; its routines end first.
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *owner; }
    Scene& GetScene() const;
    std::string Name() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool pEnabled);
    // Enabled, awake and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component; it runs up to its first wait now.
    // A name lets StopRoutine(name) find it again.
    void StartRoutine(Routine pRoutine, std::string pName = "");
    void StopRoutine(const std::string& pName);
    void StopAllRoutines();
    bool IsRoutineRunning(const std::string& pName) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    // One warning naming the references the layout left unset, so that a
    // screen missing a part says so instead of silently showing nothing.
    // Returns true when every one is set.
    bool CheckWiring(std::string_view pComponent, std::initializer_list<std::pair<const char*, const void*>> pReferences) const;

private:
    friend class Object;
    friend class Scene;

    struct NamedRoutine {
        std::string name;
        Routine routine;
        bool stopped = false;
    };

    void StepRoutines();
    static void Stop(NamedRoutine& pEntry);

    Object* owner = nullptr;
    bool enabled = true;
    bool awake = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool pendingAwake = false;   // waiting for the scene's activation pass
    std::vector<NamedRoutine> lstRoutines;
};
