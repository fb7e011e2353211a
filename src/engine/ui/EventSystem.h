#pragma once

#include <map>

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class Graphic;
class Scene;

// Turns this frame's touches (or the mouse, when no finger is down) into UI
// pointer events. Put it first in the scene so widgets have reacted before the
// other components update.
class EventSystem : public Component {
public:
    // Movement in screen pixels before a press becomes a drag.
    float dragThreshold = 10.0f;

    void Update() override;

    // The top widget that catches the pointer at a screen point, or none.
    static Graphic* Raycast(const Scene& pScene, Vector2 pScreen);
    static bool IsPointerOverWidget(const Scene& pScene, Vector2 pScreen) { return Raycast(pScene, pScreen) != nullptr; }

    // The focused widget (an input field); none when nothing has focus.
    static Component* Selected() { return selected; }
    static void SetSelected(Component* pComponent);

    void OnDestroy() override;

private:
    struct Pointer {
        PointerEventData data;
        Component* pressHandler = nullptr;
        Object* dragObject = nullptr;
    };

    template <typename Call>
    void SendDrag(Pointer& pPointer, Call pCall);

    void Press(int pId, Vector2 pPosition);
    void Move(Pointer& pPointer, Vector2 pPosition);
    void Release(int pId, Vector2 pPosition);
    bool StillThere(const Component* pComponent) const;
    bool StillThere(const Object* pObject) const;

    std::map<int, Pointer> pointers;
    static Component* selected;
};
