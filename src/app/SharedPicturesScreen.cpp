/*
 * Lays out the page of shared pictures: a status line, five fixed rows and two paging buttons,
 * wired into a ContentMenuSharedPictures on the page object. Each row is made empty and hidden,
 * and pointers to its parts go into the menu's tabRows. Taps travel back to the menu, as a row
 * number for withdrawing or as a plain call for newer or older pictures.
 */
#include "app/SharedPicturesScreen.h"

#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "parents/ContentMenuSharedPictures.h"
#include "parents/DashboardController.h"
#include "services/TranslatedText.h"

using namespace ParentLook;
using LibraryLook::AddAt;
using LibraryLook::AddStretched;

namespace {
constexpr int kRowsPerPage = 5;
constexpr float kRowTop = -250.0f;
// Rows are 185 high, so 20 units stay free between them; they run from -250 for row 0 down to
// -1070 for row 4.
constexpr float kRowStep = 205.0f;
constexpr Vector2 kRowSize{1500, 185};
constexpr Vector2 kPictureSize{220, 165};

ContentMenuSharedPictures::Row BuildRow(Object& pPage, ContentMenuSharedPictures& pMenu, DashboardController& pDashboard,
                                        int pIndex) {
    ContentMenuSharedPictures::Row row;
    Object& root = AddAt(pPage, "panSharedPicture" + std::to_string(pIndex), {0.5f, 1}, kRowSize,
                         {0, kRowTop - kRowStep * static_cast<float>(pIndex), 0});
    AddCard(root, kCard, 36.0f).raycastTarget = false;
    // The mat is 240 wide and placed by its centre: a margin of 30 plus half its width gives 150
    // from the row's left edge.
    Object& mat = AddAt(root, "panPictureMat", {0, 0.5f}, {kPictureSize.x + 20, kPictureSize.y + 10}, {30 + kPictureSize.x * 0.5f + 10, 0, 0});
    AddCard(mat, kKey, 24.0f).raycastTarget = false;
    Image& picture = AddAt(mat, "imgSharedPicture", {0.5f, 0.5f}, kPictureSize).AddComponent<Image>();
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    row.imgPicture = &picture;
    Label& left = AddText(root, "lblTimeLeft", "", {0.5f, 0.5f}, {620, 120}, {-70, 0, 0}, 48.0f, kInk, TextAnchor::MiddleLeft);
    row.lblTimeLeft = &left.GetObject().AddComponent<TranslatedText>();
    Button& withdraw = AddTextButton(root, "btnWithdraw", "share_withdraw", {1, 0.5f}, {440, kMinTouch + 20}, {-40 - 220, 0, 0}, kRed, 46.0f);
    // The index is copied, since the parameter is gone by the time of a tap; the menu and the
    // dashboard are held by reference and must outlive the button.
    withdraw.AddListener([&pMenu, &pDashboard, pIndex] {
        pDashboard.PlayClickSound();
        pMenu.WithdrawRow(static_cast<std::size_t>(pIndex));
    });
    row.btnWithdraw = &withdraw.GetObject();
    row.root = &root;
    root.SetActive(false);
    return row;
}
}  // namespace

ContentMenuSharedPictures& BuildSharedPicturesPage(Object& pBody, DashboardController& pDashboard) {
    Object& page = AddStretched(pBody, "menuSharedPictures");
    page.SetActive(false);
    ContentMenuSharedPictures& menu = page.AddComponent<ContentMenuSharedPictures>();
    menu.titleCode = "sharedPictures";
    Label& status = AddText(page, "lblSharedStatus", "share_loading", {0.5f, 1}, {1500, 110}, {0, -95, 0}, 48.0f, kSoftInk);
    menu.lblStatus = status.GetObject().GetComponent<TranslatedText>();
    // Pushed in index order, so that tabRows[i] is the row whose button passes i to WithdrawRow.
    for (int i = 0; i < kRowsPerPage; ++i) menu.tabRows.push_back(BuildRow(page, menu, pDashboard, i));
    // 750 + 130 = 880, so a 150 wide button starts 55 units past the rows' right edge.
    const float pagerX = kRowSize.x * 0.5f + 130;
    Button& newer = LibraryLook::AddIconButton(page, "btnNewerShares", "Library/arrow_up", {0.5f, 1}, 150, {pagerX, kRowTop, 0});
    newer.AddListener([&menu] { menu.ShowNewer(); });
    menu.btnNewer = &newer.GetObject();
    Button& older = LibraryLook::AddIconButton(page, "btnOlderShares", "Library/arrow_down", {0.5f, 1}, 150,
                                               {pagerX, kRowTop - kRowStep * (kRowsPerPage - 1), 0});
    older.AddListener([&menu] { menu.ShowOlder(); });
    menu.btnOlder = &older.GetObject();
    newer.GetObject().SetActive(false);
    older.GetObject().SetActive(false);
    return menu;
}
