/*
 * Implements a tree of scene nodes in which a parent owns its children and parent pointers lead
 * back up. World transforms and the in-hierarchy active state are not stored but worked out on
 * demand by walking to the root. SetParent() and SetActive() compare that active state before and
 * after the change, and PropagateActive() runs the component callbacks when it differs.
 * Constructor and destructor keep a global id table current, on which ObjectHandle relies.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_map>

#include "engine/Scene.h"
#include "engine/ui/RectLayout.h"

namespace {
// Counter-clockwise: 90 degrees takes (1, 0) to (0, 1). Zero returns the point untouched, free of
// rounding.
Vector2 Rotate(Vector2 pPoint, float pDegrees) {
    if (pDegrees == 0.0f) return pPoint;
    const float radians = pDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {pPoint.x * c - pPoint.y * s, pPoint.x * s + pPoint.y * c};
}
// Every live object by id. Objects are made and freed on the main thread only.
std::unordered_map<std::uint64_t, Object*>& Registry() {
    static std::unordered_map<std::uint64_t, Object*> registry;
    return registry;
}

// Starts at 1 because ObjectHandle uses 0 for no object.
std::uint64_t nextId = 1;
}  // namespace

Object::Object(std::string pName, Scene* pScene) : name(std::move(pName)), scene(pScene), id(nextId++) { Registry()[id] = this; }

Object::~Object() {
    // Children first, so that their components still find this parent alive.
    lstChildren.clear();
    lstComponents.clear();
    // Last, so the id still resolves while children and components are being destroyed.
    Registry().erase(id);
}

// An object marked by Destroy() is still found until it is freed; ObjectHandle tests IsDestroyed()
// for itself.
Object* Object::FindById(std::uint64_t pId) {
    const auto found = Registry().find(pId);
    return found == Registry().end() ? nullptr : found->second;
}

Object& Object::AddChild(std::string pName) {
    lstChildren.push_back(std::make_unique<Object>(std::move(pName), scene));
    Object& child = *lstChildren.back();
    child.parent = this;
    return child;
}

Object& Object::AddUiChild(std::string pName, RectTransform pRect, Vector3 pPosition) {
    Object& child = AddChild(std::move(pName));
    child.rect = pRect;
    child.localPosition = pPosition;
    return child;
}

// Moves the node with its subtree and keeps its local transform, so the world position may change.
// A root stays where it is: no parent holds a unique_ptr to hand over.
void Object::SetParent(Object* pNewParent) {
    if (!parent || !pNewParent || pNewParent == parent) return;
    for (const Object* at = pNewParent; at; at = at->parent) {
        if (at == this) throw std::invalid_argument("Object::SetParent: would make a cycle");
    }
    const bool wasActive = ActiveInHierarchy();
    auto& siblings = parent->lstChildren;
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    // Taken out before the erase, which would otherwise free this object.
    std::unique_ptr<Object> self = std::move(*found);
    siblings.erase(found);
    parent = pNewParent;
    pNewParent->lstChildren.push_back(std::move(self));
    SetScene(pNewParent->scene);
    if (wasActive != ActiveInHierarchy()) PropagateActive(wasActive);
}

void Object::SetScene(Scene* pScene) {
    scene = pScene;
    for (auto& child : lstChildren) child->SetScene(pScene);
}

Object* Object::GetChild(int pIndex) const {
    if (pIndex < 0 || pIndex >= ChildCount()) throw std::out_of_range("Object::GetChild: index " + std::to_string(pIndex));
    return lstChildren[pIndex].get();
}

int Object::SiblingIndex() const {
    if (!parent) return 0;
    const auto& siblings = parent->lstChildren;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

// The index counts after removal: moving A to 2 in A, B, C, D gives B, C, A, D. Values out of
// range are clamped, so 9 means the end.
void Object::SetSiblingIndex(int pIndex) {
    if (!parent) return;
    auto& siblings = parent->lstChildren;
    const int from = SiblingIndex();
    const int to = std::clamp(pIndex, 0, static_cast<int>(siblings.size()) - 1);
    std::unique_ptr<Object> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

void Object::SetAsLastSibling() { SetSiblingIndex(parent ? parent->ChildCount() - 1 : 0); }

Object* Object::FindChild(const std::string& pName) const {
    for (const auto& child : lstChildren) {
        if (child->name == pName) return child.get();
    }
    return nullptr;
}

bool Object::ActiveInHierarchy() const {
    for (const Object* at = this; at; at = at->parent) {
        if (!at->activeSelf) return false;
    }
    return true;
}

// Below an inactive ancestor only the flag changes and no callback runs.
void Object::SetActive(bool pActive) {
    if (activeSelf == pActive) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf = pActive;
    if (wasActive != ActiveInHierarchy()) PropagateActive(wasActive);
}

void Object::PropagateActive(bool pWasActive) {
    const bool becameActive = !pWasActive;
    for (auto& component : lstComponents) {
        Component& c = *component;
        if (becameActive) {
            // The flags are set before the calls, so a nested change of state does not repeat
            // them. A component that is not awake but has pendingAwake set gets neither Awake nor
            // OnEnable here.
            if (!c.awake && !c.pendingAwake) {
                c.awake = true;
                c.Awake();
            }
            if (c.awake && c.enabled && !c.enabledCalled) {
                c.enabledCalled = true;
                c.OnEnable();
            }
        } else {
            // An object that goes inactive loses its running routines.
            c.StopAllRoutines();
            // Keeps OnDisable paired with an earlier OnEnable.
            if (c.enabledCalled) {
                c.enabledCalled = false;
                c.OnDisable();
            }
        }
    }
    // A child that is inactive itself saw no change.
    for (std::size_t i = 0; i < lstChildren.size(); ++i) {
        if (lstChildren[i]->activeSelf) lstChildren[i]->PropagateActive(pWasActive);
    }
}

Vector3 Object::Position() const {
    if (!parent) return localPosition;
    // Depth only adds up, without scale or rotation: parent 2 and local 1 give 3.
    const float z = parent->Position().z + localPosition.z;
    if (const auto pivot = RectLayout::ScreenPivot(*this)) return {pivot->x, pivot->y, z};
    const Vector2 xy = parent->TransformPoint(localPosition.XY());
    return {xy.x, xy.y, z};
}

void Object::SetPosition(Vector3 pWorld) {
    if (!parent) {
        localPosition = pWorld;
        return;
    }
    const float z = pWorld.z - parent->Position().z;
    if (RectLayout::ScreenPivot(*this)) {
        RectLayout::SetScreenPivot(*this, pWorld.XY());
        localPosition.z = z;
        return;
    }
    const Vector2 xy = parent->InverseTransformPoint(pWorld.XY());
    localPosition = {xy.x, xy.y, z};
}

float Object::Rotation() const { return localRotation + (parent ? parent->Rotation() : 0.0f); }

Vector3 Object::LossyScale() const {
    if (!parent) return localScale;
    const Vector3 p = parent->LossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

// Scales, rotates, then shifts, and repeats this up to the root. With scale 2, rotation 90 and
// position (10, 0), the point (1, 0) becomes (2, 0), (0, 2) and then (10, 2).
Vector2 Object::TransformPoint(Vector2 pLocal) const {
    const Vector2 scaled{pLocal.x * localScale.x, pLocal.y * localScale.y};
    const Vector2 inParent = Rotate(scaled, localRotation) + localPosition.XY();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint() in reverse order, outermost ancestor first. An axis scaled to 0 has no
// inverse and yields 0 instead of a division by zero.
Vector2 Object::InverseTransformPoint(Vector2 pWorld) const {
    const Vector2 inParent = parent ? parent->InverseTransformPoint(pWorld) : pWorld;
    const Vector2 unrotated = Rotate(inParent - localPosition.XY(), -localRotation);
    const float sx = localScale.x == 0.0f ? 0.0f : unrotated.x / localScale.x;
    const float sy = localScale.y == 0.0f ? 0.0f : unrotated.y / localScale.y;
    return {sx, sy};
}

void Object::Attach(std::unique_ptr<Component> pComponent) {
    // Set before queueing, so the component knows its object by the time Awake runs.
    pComponent->owner = this;
    Component* raw = pComponent.get();
    lstComponents.push_back(std::move(pComponent));
    if (scene) scene->QueueAwake(*raw);
}

// Repeated calls queue the object once. Without a scene only the flag is set.
void Object::Destroy() {
    if (destroyed) return;
    destroyed = true;
    if (scene) scene->QueueDestroy(*this);
}
