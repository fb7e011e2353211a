#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Tween.h"

class IClock;
class Camera;
class PolygonCollider2D;

// Owns the root objects of one scene and runs its frames:
//   clock → input snapshot → activation (Awake, OnEnable) → Start → Update
//   → routines → tweens → deferred destruction.
class Scene {
public:
    explicit Scene(std::string pName, IClock* pClock = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    Object& Root() { return *root; }
    Object& CreateObject(std::string pName) { return root->AddChild(std::move(pName)); }
    // First active object of that name, depth-first in child order.
    Object* Find(const std::string& pName, bool pIncludeInactive = false) const;

    void RunFrame();
    // Awakens the components added since the last pass; the frame does it too.
    void Activate();

    TweenManager& Tweens() { return tweens; }

    // The camera that converts between screen and world points.
    Camera* MainCamera() const { return mainCamera; }
    void SetMainCamera(Camera* pCamera) { mainCamera = pCamera; }

    // The active hit shape under a world point, or none.
    PolygonCollider2D* OverlapPoint(Vector2 pWorld) const;

    // Bookkeeping called by Object and the hit shapes.
    void QueueAwake(Component& pComponent);
    void QueueDestroy(Object& pObject);
    void RegisterCollider(PolygonCollider2D& pCollider);
    void UnregisterCollider(PolygonCollider2D& pCollider);

    // The scene whose frame runs (or was built last); code-only services use it.
    static Scene* Current() { return current; }

private:
    void CollectActive(Object& pObject, std::vector<Component*>& pOut, bool pWithDisabled = false);
    void DestroyPending();
    void TearDown(Object& pObject);

    std::string name;
    IClock* clock;
    std::unique_ptr<Object> root;
    std::vector<Component*> lstPendingAwake;
    std::vector<Object*> lstPendingDestroy;
    std::vector<PolygonCollider2D*> lstColliders;
    // The components a frame steps, kept to spare allocations every frame.
    std::vector<Component*> lstFrameComponents;
    TweenManager tweens;
    Camera* mainCamera = nullptr;
    double lastFrameTime = -1.0;
    static Scene* current;
};
