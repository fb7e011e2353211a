#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"

class Scene;

// A rectangle of the UI, as the anchors place it in its parent's rectangle.
// The object's localPosition is the offset of its pivot from the anchors'
// reference point (anchoredPosition); sizeDelta adds to the anchored size.
struct RectTransform {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
};

// A rectangle in canvas units or screen pixels, y from the bottom.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 pPoint) const {
        return pPoint.x >= x && pPoint.x <= x + width && pPoint.y >= y && pPoint.y <= y + height;
    }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// A scene node: name, own and in-hierarchy active state, ordered children,
// a transform (position, rotation about the view axis in degrees, scale), an
// optional UI rectangle and its components. Parents own their children.
class Object {
public:
    explicit Object(std::string pName, Scene* pScene = nullptr);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    Vector3 localPosition;
    float localRotation = 0.0f;
    Vector3 localScale{1, 1, 1};
    // Present on UI objects only.
    std::optional<RectTransform> rect;

    Scene* GetScene() const { return scene; }

    // Unique for the whole run, never reused: what an ObjectHandle keeps.
    std::uint64_t Id() const { return id; }
    // The live object of that id (destroyed or freed ones are none).
    static Object* FindById(std::uint64_t pId);

    // Hierarchy.
    Object& AddChild(std::string pName);
    // A UI child placed by its rectangle and anchored position.
    Object& AddUiChild(std::string pName, RectTransform pRect, Vector3 pPosition = {});
    Object* Parent() const { return parent; }
    void SetParent(Object* pNewParent);
    int ChildCount() const { return static_cast<int>(lstChildren.size()); }
    Object* GetChild(int pIndex) const;
    const std::vector<std::unique_ptr<Object>>& Children() const { return lstChildren; }
    int SiblingIndex() const;
    void SetSiblingIndex(int pIndex);
    void SetAsLastSibling();
    Object* FindChild(const std::string& pName) const;

    // Active state.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool pActive);

    // World transform. On a canvas the world is the screen: a UI object's
    // position is its pivot in screen pixels.
    Vector3 Position() const;
    void SetPosition(Vector3 pWorld);
    float Rotation() const;
    Vector3 LossyScale() const;
    Vector2 TransformPoint(Vector2 pLocal) const;
    Vector2 InverseTransformPoint(Vector2 pWorld) const;

    // UI rectangle helpers (canvas units).
    RectTransform& Rect() { return rect ? *rect : rect.emplace(); }
    void SetSizeDelta(Vector2 pSize) { Rect().sizeDelta = pSize; }

    // Components.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... pArgs) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(pArgs)...);
        T& result = *component;
        Attach(std::move(component));
        return result;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : lstComponents) {
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }

    template <typename T>
    T* GetComponentInParent() const {
        for (const Object* at = this; at; at = at->parent) {
            if (auto* found = at->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool pIncludeInactive = false) const {
        std::vector<T*> result;
        if (pIncludeInactive || ActiveInHierarchy()) CollectInChildren<T>(result, pIncludeInactive);
        return result;
    }

    template <typename T>
    T* GetComponentInChildren(bool pIncludeInactive = false) const {
        return pIncludeInactive || ActiveInHierarchy() ? FindInChildren<T>(pIncludeInactive) : nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return lstComponents; }

    // Deferred: the object and its children go at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return destroyed; }

private:
    friend class Scene;
    friend class Component;

    // Below an object that counts, a child counts when it is active itself:
    // its ancestors were checked on the way down.
    template <typename T>
    void CollectInChildren(std::vector<T*>& pResult, bool pIncludeInactive) const {
        for (const auto& component : lstComponents) {
            if (auto* found = dynamic_cast<T*>(component.get())) pResult.push_back(found);
        }
        for (const auto& child : lstChildren) {
            if (pIncludeInactive || child->activeSelf) child->CollectInChildren<T>(pResult, pIncludeInactive);
        }
    }

    // The first of CollectInChildren's results, without collecting the rest.
    template <typename T>
    T* FindInChildren(bool pIncludeInactive) const {
        if (auto* found = GetComponent<T>()) return found;
        for (const auto& child : lstChildren) {
            if (!pIncludeInactive && !child->activeSelf) continue;
            if (auto* found = child->FindInChildren<T>(pIncludeInactive)) return found;
        }
        return nullptr;
    }

    void Attach(std::unique_ptr<Component> pComponent);
    void SetScene(Scene* pScene);
    // Calls OnEnable/OnDisable of the subtree after a change of active state.
    void PropagateActive(bool pWasActive);

    Scene* scene = nullptr;
    Object* parent = nullptr;
    bool activeSelf = true;
    bool destroyed = false;
    std::uint64_t id;
    std::vector<std::unique_ptr<Object>> lstChildren;
    std::vector<std::unique_ptr<Component>> lstComponents;
};
