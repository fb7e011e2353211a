/*
 * Ties a saved record to its card on the home screen. Setting the record also fetches the picture
 * for its grid part, so text and thumbnail change together, and a tap hands the item to the
 * MenuAccueuil above it.
 */
#include "library/DrawingItem.h"

#include "canvas/MenuInGame.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "library/ControllerMenu.h"
#include "library/DrawingRecord.h"
#include "library/MenuAccueuil.h"
#include "library/ThumbnailCache.h"
#include "services/SoundManager.h"

void DrawingItem::Initialize(const std::string& pChaine) { SetChaineData(pChaine); }

void DrawingItem::SetChaineData(const std::string& pChaine) {
    chaineData = pChaine;
    RefreshThumbnailTexture();
}

void DrawingItem::RefreshThumbnailTexture() {
    if (!imgDrawing) return;
    // A record that does not draw leaves the card blank rather than stale.
    imgDrawing->sprite = ThumbnailCache::Get(DrawingRecord::GridStringOf(chaineData), THUMBNAIL_HEIGHT);
}

std::shared_ptr<Sprite> DrawingItem::GetSprite() const { return imgDrawing ? imgDrawing->sprite : nullptr; }

void DrawingItem::OnClick() {
    // Cleared before anything else, so the card does not stay pressed when no menu is found.
    SetIsPressed(false);
    MenuAccueuil* menu = GetObject().GetComponentInParent<MenuAccueuil>();
    if (!menu) return;
    // The selection comes first; the in-game menu's reset and the sound follow only when a menu
    // was found.
    menu->SelectDrawing(*this);
    if (menu->controllerMenu && menu->controllerMenu->menuInGame) menu->controllerMenu->menuInGame->ResetGouacheSelectionnableState(false);
    if (buttonAudio) SoundManager::Instance().PlaySound(*buttonAudio);
}
