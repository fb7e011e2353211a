/*
 * Turns pointer events into a selection or a drag: a press opens the drag, then Update() polls the
 * pointer each frame until the button is up.
 */
#include "parents/ListItemAbstract.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"

void ListItemAbstract::OnPointerClick(PointerEventData&) {
    if (canUse) Select();
}

void ListItemAbstract::OnPointerDown(PointerEventData&) {
    if (!canUse) return;
    inDrag = true;
    onUI = false;
    DragStart();
}

void ListItemAbstract::Update() {
    if (!inDrag) return;
    const Vector2 pointer = Input::MousePosition();
    if (const Camera* camera = GetScene().MainCamera()) UpdateDrag(camera->ScreenToWorldPoint(pointer));
    const bool over = EventSystem::IsPointerOverWidget(GetScene(), pointer);
    // Only a change is reported; a press that begins over a widget reports an enter at the first
    // update.
    if (over && !onUI) {
        onUI = true;
        DragEnterUI();
    } else if (!over && onUI) {
        onUI = false;
        DragLeaveUI();
    }
    if (!Input::GetMouseButton()) {
        DragEnd();
        inDrag = false;
    }
}
