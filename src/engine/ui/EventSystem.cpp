/*
 * Turns touches and the mouse into pointer events for UI components. A press raycasts for the
 * topmost graphic, then walks up its parents to find who takes the press and who takes drags; both
 * are remembered per pointer id until release. Later moves and the release go to those remembered
 * targets, wherever the pointer is by then. Handlers may change the scene while they run, so
 * targets are checked again with StillThere between steps.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

Component* EventSystem::selected = nullptr;

namespace {
// Key of the mouse in the pointers map, which touches share through their finger ids.
constexpr int kMouseId = -1;

// Walks depth first, parent before children, and overwrites pHit at each match, so the last match
// wins. An inactive object cuts off its whole branch.
void RaycastIn(const Object& pObject, Vector2 pScreen, Graphic*& pHit) {
    if (!pObject.ActiveSelf()) return;
    for (const auto& component : pObject.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic && graphic->IsEnabled() && graphic->raycastTarget && graphic->BlocksPointer() &&
            RectLayout::ScreenRect(pObject).Contains(pScreen)) {
            pHit = graphic;  // later in scene order draws on top
        }
    }
    // A scroll view shows its content inside its own rectangle only: what it clips away takes no tap.
    const auto* scroll = pObject.GetComponent<ScrollView>();
    if (scroll && scroll->IsEnabled() && pObject.rect && !RectLayout::ScreenRect(pObject).Contains(pScreen)) return;
    for (const auto& child : pObject.Children()) RaycastIn(*child, pScreen, pHit);
}

template <typename Test>
Component* FindHandler(Object* pFrom, Test pTest) {
    // The search starts at pFrom itself and the nearest match wins, so a press on a label inside a
    // button reaches the button. A null pFrom gives null.
    for (Object* at = pFrom; at; at = at->Parent()) {
        for (const auto& component : at->Components()) {
            auto* handler = dynamic_cast<IPointerHandler*>(component.get());
            if (handler && component->IsActiveAndEnabled() && pTest(*handler)) return component.get();
        }
    }
    return nullptr;
}

IPointerHandler& AsHandler(Component* pComponent) { return dynamic_cast<IPointerHandler&>(*pComponent); }

// Collects every drag handler on the object, enabled or not; SendDrag tests that at each one's
// turn.
std::vector<IPointerHandler*> DragHandlersOn(const Object& pObject) {
    std::vector<IPointerHandler*> result;
    for (const auto& component : pObject.Components()) {
        auto* handler = dynamic_cast<IPointerHandler*>(component.get());
        if (handler && handler->HandlesDrag()) result.push_back(handler);
    }
    return result;
}

bool IsInTree(const Object& pRoot, const Object* pObject) {
    if (&pRoot == pObject) return !pRoot.IsDestroyed();
    return std::any_of(pRoot.Children().begin(), pRoot.Children().end(),
                       [&](const auto& child) { return IsInTree(*child, pObject); });
}

// Compares addresses without reading through pComponent, so the pointer may belong to a component
// that no longer exists.
bool IsInTree(const Object& pObject, const Component* pComponent) {
    for (const auto& component : pObject.Components()) {
        if (component.get() == pComponent) return !pObject.IsDestroyed();
    }
    return std::any_of(pObject.Children().begin(), pObject.Children().end(),
                       [&](const auto& child) { return IsInTree(*child, pComponent); });
}
}  // namespace

Graphic* EventSystem::Raycast(const Scene& pScene, Vector2 pScreen) {
    std::vector<Canvas*> canvases = const_cast<Scene&>(pScene).Root().GetComponentsInChildren<Canvas>();
    // A stable sort keeps canvases of equal order in the sequence they were found, and the later
    // one wins the hit.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Graphic* top = nullptr;
    for (Canvas* canvas : canvases) {
        Graphic* hit = nullptr;
        RaycastIn(canvas->GetObject(), pScreen, hit);
        // A canvas with no hit at this point lets the one below it take the pointer.
        if (hit) top = hit;
    }
    return top;
}

void EventSystem::SetSelected(Component* pComponent) { selected = pComponent; }

void EventSystem::OnDestroy() {
    pointers.clear();
    // The selection is static and would outlive this component, so it is cleared along with the
    // pointers.
    selected = nullptr;
}

bool EventSystem::StillThere(const Component* pComponent) const {
    // The tree search must come before IsActiveAndEnabled, which reads the component itself.
    return pComponent && IsInTree(GetScene().Root(), pComponent) && pComponent->IsActiveAndEnabled();
}

bool EventSystem::StillThere(const Object* pObject) const {
    return pObject && pObject->ActiveInHierarchy() && IsInTree(GetScene().Root(), pObject);
}

template <typename Call>
void EventSystem::SendDrag(Pointer& pPointer, Call pCall) {
    // Each handler is asked whether it is enabled when its turn comes: one may
    // switch another off (a nested view handing its drag to the outer one).
    for (IPointerHandler* handler : DragHandlersOn(*pPointer.dragObject)) {
        auto* component = dynamic_cast<Component*>(handler);
        if (StillThere(pPointer.dragObject) && component->IsActiveAndEnabled()) pCall(*handler);
    }
}

void EventSystem::Press(int pId, Vector2 pPosition) {
    Pointer pointer;
    pointer.data.pointerId = pId;
    pointer.data.position = pointer.data.pressPosition = pPosition;
    Graphic* hit = Raycast(GetScene(), pPosition);
    Object* target = hit ? &hit->GetObject() : nullptr;
    pointer.data.pressed = target;
    pointer.pressHandler = FindHandler(target, [](IPointerHandler& h) { return h.HandlesPress(); });
    Component* dragHandler = FindHandler(target, [](IPointerHandler& h) { return h.HandlesDrag(); });
    pointer.dragObject = dragHandler ? &dragHandler->GetObject() : nullptr;
    // Pressing anything but the selected component drops the selection. This happens before
    // OnPointerDown, so a handler that selects itself there keeps it.
    if (selected && (!pointer.pressHandler || pointer.pressHandler != selected)) selected = nullptr;
    if (pointer.dragObject) SendDrag(pointer, [&](IPointerHandler& h) { h.OnInitializePotentialDrag(pointer.data); });
    if (pointer.pressHandler) AsHandler(pointer.pressHandler).OnPointerDown(pointer.data);
    pointers[pId] = pointer;
}

void EventSystem::Move(Pointer& pPointer, Vector2 pPosition) {
    pPointer.data.delta = pPosition - pPointer.data.position;
    pPointer.data.position = pPosition;
    if (!StillThere(pPointer.dragObject)) pPointer.dragObject = nullptr;
    if (!pPointer.dragObject) return;
    // Distance is measured from the press, not the last move, so slow drags add up. With a
    // threshold of 10, moves to 6 and then 12 pixels away start the drag on the second.
    if (!pPointer.data.dragging && (pPosition - pPointer.data.pressPosition).Magnitude() >= dragThreshold) {
        pPointer.data.dragging = true;
        SendDrag(pPointer, [&](IPointerHandler& h) { h.OnBeginDrag(pPointer.data); });
    }
    // The move that starts a drag also sends OnDrag, but delta holds just the last step: 6 in that
    // example, not 12.
    if (pPointer.data.dragging && pPointer.data.delta != Vector2{}) SendDrag(pPointer, [&](IPointerHandler& h) { h.OnDrag(pPointer.data); });
}

void EventSystem::Release(int pId, Vector2 pPosition) {
    auto found = pointers.find(pId);
    if (found == pointers.end()) return;
    Pointer pointer = found->second;
    // The entry leaves the map before any handler runs; the rest works on the local copy.
    pointers.erase(found);
    // Applies the final position first, so a jump past the threshold on release becomes a drag and
    // suppresses the click below.
    Move(pointer, pPosition);
    if (StillThere(pointer.pressHandler)) {
        IPointerHandler& handler = AsHandler(pointer.pressHandler);
        handler.OnPointerUp(pointer.data);
        Graphic* hit = Raycast(GetScene(), pPosition);
        bool over = false;
        // Walking up from the hit graphic lets a child of the pressed object count as being over
        // it.
        for (Object* at = hit ? &hit->GetObject() : nullptr; at && !over; at = at->Parent()) over = at == &pointer.pressHandler->GetObject();
        if (over && !pointer.data.dragging && StillThere(pointer.pressHandler)) handler.OnPointerClick(pointer.data);
    }
    if (pointer.data.dragging && StillThere(pointer.dragObject)) SendDrag(pointer, [&](IPointerHandler& h) { h.OnEndDrag(pointer.data); });
}

void EventSystem::Update() {
    const auto& touches = Input::Touches();
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Began) Press(touch.fingerId, touch.position);
        else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) Release(touch.fingerId, touch.position);
        else if (auto found = pointers.find(touch.fingerId); found != pointers.end()) Move(found->second, touch.position);
    }
    // The mouse is ignored in any frame that has touches.
    if (!touches.empty()) return;
    const Vector2 mouse = Input::MousePosition();
    if (Input::GetMouseButtonDown()) Press(kMouseId, mouse);
    // The frame of the press itself is left out, since Press has already stored that position.
    if (auto found = pointers.find(kMouseId); found != pointers.end() && Input::GetMouseButton() && !Input::GetMouseButtonDown()) Move(found->second, mouse);
    if (Input::GetMouseButtonUp()) Release(kMouseId, mouse);
}
