/*
 * Carries an object tree through its frames and its teardown. Components wait in lstPendingAwake
 * until Activate wakes them; RunFrame then gathers the live ones into lstFrameComponents and calls
 * their hooks from that list. The lists hold raw pointers, so a destroyed object is only marked
 * and queued while hooks run, and DestroyPending frees it as the last step of the frame.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/FrameServices.h"
#include "engine/HitShape.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/platform/IClock.h"

Scene* Scene::current = nullptr;

// Members initialise in declaration order, so the root is built before the pending lists and the
// tweens exist.
Scene::Scene(std::string pName, IClock* pClock)
    : name(std::move(pName)), clock(pClock), root(std::make_unique<Object>("root", this)) {
    current = this;
    // What the layout code starts before the first frame reads this scene's clock.
    if (clock) Time::time = static_cast<float>(clock->Now());
}

Scene::~Scene() {
    // The hooks run while the whole tree is still there. Freeing the root here, not as a member,
    // lets component destructors still reach the collider list and the tweens, which would
    // otherwise go first.
    TearDown(*root);
    root.reset();
    // A newer scene may already have taken over, as when SceneManager builds the next one before
    // freeing this one.
    if (current == this) current = nullptr;
}

namespace {
// Searches a child's whole subtree before its next sibling. An inactive object hides everything
// below it, and pObject itself is not tested.
Object* FindIn(const Object& pObject, const std::string& pName, bool pIncludeInactive) {
    for (const auto& child : pObject.Children()) {
        if (!pIncludeInactive && !child->ActiveSelf()) continue;
        if (child->name == pName) return child.get();
        if (Object* found = FindIn(*child, pName, pIncludeInactive)) return found;
    }
    return nullptr;
}

// Destroyed itself or going with a destroyed ancestor at the end of the frame.
bool IsGoing(const Object& pObject) {
    for (const Object* at = &pObject; at; at = at->Parent()) {
        if (at->IsDestroyed()) return true;
    }
    return false;
}
}  // namespace

Object* Scene::Find(const std::string& pName, bool pIncludeInactive) const {
    return FindIn(*root, pName, pIncludeInactive);
}

void Scene::QueueAwake(Component& pComponent) {
    pComponent.pendingAwake = true;
    lstPendingAwake.push_back(&pComponent);
}

void Scene::QueueDestroy(Object& pObject) { lstPendingDestroy.push_back(&pObject); }

void Scene::RegisterCollider(PolygonCollider2D& pCollider) { lstColliders.push_back(&pCollider); }

void Scene::UnregisterCollider(PolygonCollider2D& pCollider) { std::erase(lstColliders, &pCollider); }

// With overlapping shapes the one registered first wins, whatever is drawn on top.
PolygonCollider2D* Scene::OverlapPoint(Vector2 pWorld) const {
    for (PolygonCollider2D* collider : lstColliders) {
        if (collider->IsActiveAndEnabled() && collider->OverlapPoint(pWorld)) return collider;
    }
    return nullptr;
}

void Scene::Activate() {
    // Awake may add components; they are awakened in the same pass.
    while (!lstPendingAwake.empty()) {
        std::vector<Component*> batch;
        // Awake may push into lstPendingAwake, which would invalidate a loop running over it.
        batch.swap(lstPendingAwake);
        for (Component* component : batch) {
            component->pendingAwake = false;
            // A component on an inactive object leaves the queue unawakened; its cleared flag
            // shows that it has to be queued again.
            if (component->owner->IsDestroyed() || !component->owner->ActiveInHierarchy() || component->awake) continue;
            component->awake = true;
            component->Awake();
            // Asked again because Awake may have disabled the component or its object.
            // enabledCalled pairs this call with OnDisable in TearDown.
            if (component->enabled && !component->enabledCalled && component->owner->ActiveInHierarchy()) {
                component->enabledCalled = true;
                component->OnEnable();
            }
        }
    }
}

// Lists parents before their children; an inactive or destroyed object drops out with its whole
// subtree.
void Scene::CollectActive(Object& pObject, std::vector<Component*>& pOut, bool pWithDisabled) {
    if (!pObject.ActiveSelf() || pObject.IsDestroyed()) return;
    for (auto& component : pObject.lstComponents) {
        if (component->awake && (component->enabled || pWithDisabled)) pOut.push_back(component.get());
    }
    for (std::size_t i = 0; i < pObject.lstChildren.size(); ++i) CollectActive(*pObject.lstChildren[i], pOut, pWithDisabled);
}

void Scene::RunFrame() {
    current = this;
    // Without a clock each frame advances a fixed sixtieth of a second.
    const double now = clock ? clock->Now() : Time::time + 1.0 / 60.0;
    // The first frame has no predecessor (lastFrameTime is still -1), so its delta is 0, not all
    // the time the clock has counted.
    Time::deltaTime = lastFrameTime < 0.0 ? 0.0f : static_cast<float>(now - lastFrameTime);
    Time::time = static_cast<float>(now);
    lastFrameTime = now;
    ++Time::frameCount;

    Input::NewFrame();
    Activate();

    lstFrameComponents.clear();
    CollectActive(*root, lstFrameComponents);
    for (Component* component : lstFrameComponents) {
        if (!component->started && component->IsActiveAndEnabled()) {
            component->started = true;
            component->Start();
        }
    }
    // Wakes what Start added. Those components are not in the list gathered above, so their own
    // Start and Update come in the next frame.
    Activate();
    for (Component* component : lstFrameComponents) {
        // An earlier Update in this loop may have disabled this component or destroyed its object
        // or an ancestor.
        if (component->started && component->IsActiveAndEnabled() && !IsGoing(*component->owner)) component->Update();
    }
    FrameServices::StepAll();

    // Routines run on active objects, also for disabled components.
    lstFrameComponents.clear();
    // Gathered again because Update may have switched objects on or off.
    CollectActive(*root, lstFrameComponents, true);
    for (Component* component : lstFrameComponents) {
        if (!component->lstRoutines.empty()) component->StepRoutines();
    }

    tweens.Step(Time::time);
    DestroyPending();
}

// Works from the leaves up, so a parent's OnDestroy runs after those of its children. It only ends
// activity; the caller frees the memory.
void Scene::TearDown(Object& pObject) {
    for (auto& child : pObject.lstChildren) TearDown(*child);
    pObject.destroyed = true;
    tweens.StopAll(pObject);
    for (auto& component : pObject.lstComponents) {
        component->StopAllRoutines();
        if (component->enabledCalled) {
            component->enabledCalled = false;
            component->OnDisable();
        }
        if (component->awake) component->OnDestroy();
        component->awake = false;
    }
    // Otherwise the next Activate would follow pointers to freed components.
    std::erase_if(lstPendingAwake, [&](Component* c) { return c->owner == &pObject; });
}

void Scene::DestroyPending() {
    // OnDisable and OnDestroy may queue further objects, which the next round takes.
    while (!lstPendingDestroy.empty()) {
        std::vector<Object*> batch;
        batch.swap(lstPendingDestroy);
        // Objects under a destroyed ancestor go with it; sort them out before
        // anything is freed.
        std::vector<Object*> tops;
        for (Object* object : batch) {
            bool underDestroyed = false;
            for (Object* at = object->parent; at; at = at->parent) underDestroyed |= at->destroyed;
            // If a parent and its child are both queued, only the parent is kept, since freeing it
            // frees the child. The root has no parent and is skipped.
            if (!underDestroyed && object->parent) tops.push_back(object);
        }
        for (Object* object : tops) {
            TearDown(*object);
            auto& siblings = object->parent->lstChildren;
            std::erase_if(siblings, [&](const std::unique_ptr<Object>& p) { return p.get() == object; });
        }
    }
}
