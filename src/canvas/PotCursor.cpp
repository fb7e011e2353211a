/*
 * Keeps a badge beside the pointer in the colour and shape of the selected pot. Pot selections
 * restyle it through Follow, while Update decides separately whether it shows and where. The
 * setting is read on enabling, not per frame, so a change takes effect at the next enabling.
 */
#include "canvas/PotCursor.h"

#include "account/AccountManager.h"
#include "canvas/Gouache.h"
#include "canvas/MenuInGame.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

void PotCursor::OnEnable() {
    // The setting may have changed in the parent area since the last drawing.
    settingOn = AccountManager::Instance().PotShapes();
    if (panBadge) panBadge->SetActive(false);
}

void PotCursor::Start() {
    // Without installed services or a device this stays false, and the mouse counts as a pointer.
    handheld = PlatformServices::IsInstalled() && PlatformServices::Current().device && PlatformServices::Current().device->IsHandheld();
    for (Gouache* gouache : tabGouaches) {
        gouache->AddGouacheChangedObserver([this](Gouache& pGouache) { Follow(pGouache); });
    }
    // The first pot may have been chosen before this badge started.
    if (!currentGouache && menuInGame && menuInGame->defaultGouache) Follow(*menuInGame->defaultGouache);
}

void PotCursor::Follow(Gouache& pGouache) {
    currentGouache = &pGouache;
    if (imgDisc) imgDisc->color = pGouache.color;
    if (imgShape) {
        if (pGouache.imgShape) imgShape->sprite = pGouache.imgShape->sprite;
        imgShape->color = Gouache::ShapeInk(pGouache.color);
    }
}

bool PotCursor::Pointer(Vector2& pScreen) const {
    if (Input::TouchCount() > 0) {
        pScreen = Input::Touches().front().position;
        return true;
    }
    // With no finger down a handheld has no pointer, and pScreen is left as it was.
    if (handheld) return false;
    pScreen = Input::MousePosition();
    return true;
}

void PotCursor::Update() {
    if (!panBadge) return;
    Vector2 pointer;
    const float toolbar = menuInGame ? menuInGame->toolbarScreenWidth : 0.0f;
    // Over the toolbars and their buttons the pointer is not painting: no badge there.
    const bool over = settingOn && currentGouache && Pointer(pointer) && pointer.x > toolbar && pointer.x < Screen::width &&
                      pointer.y > 0 && pointer.y < Screen::height && !EventSystem::IsPointerOverWidget(GetScene(), pointer);
    if (panBadge->ActiveSelf() != over) panBadge->SetActive(over);
    if (!over) return;
    const Canvas* canvas = GetObject().GetComponentInParent<Canvas>();
    // Turns screen pixels into canvas units: at scale 2 and the default offset, a pointer at x =
    // 400 puts the badge at 200 + 90 = 290.
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    panBadge->localPosition = Vector3(pointer.x / scale + offset.x, pointer.y / scale + offset.y, 0);
}

// False also while a parent of the badge is inactive.
bool PotCursor::IsShown() const { return panBadge && panBadge->ActiveInHierarchy(); }
