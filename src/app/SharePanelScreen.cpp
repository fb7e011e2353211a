/*
 * Builds the share panel under the overlay object and hands its parts to a DrawingSharePanel. The
 * component sits on a holder, while everything visible hangs from a full-size child of it that
 * starts switched off. The two buttons call back into the component, which gets pointers to the
 * labels, the star and the buttons.
 */
#include "app/SharePanelScreen.h"

#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "library/DrawingSharePanel.h"
#include "services/TranslatedText.h"

using namespace ParentLook;
using LibraryLook::AddAt;
using LibraryLook::AddStretched;

namespace {
constexpr Vector2 kCardSize{1500, 820};
constexpr Vector2 kButtonSize{540, 150};
// Distance of each button from the card's middle, not the space between the two: 540 wide buttons
// at -300 and 300 leave 60 units free.
constexpr float kButtonGap = 300.0f;
}  // namespace

DrawingSharePanel& BuildSharePanel(Object& pOverlayObject) {
    Object& holder = AddStretched(pOverlayObject, "sharePanel");
    DrawingSharePanel& panel = holder.AddComponent<DrawingSharePanel>();
    Object& root = AddStretched(holder, "panShare");
    // Dims the manage screen and keeps its buttons from the parent's taps.
    root.AddComponent<Image>().color = kDim;
    Object& card = AddAt(root, "panShareCard", {0.5f, 0.5f}, kCardSize);
    AddCard(card, kCard, 60.0f);
    Label& message = AddText(card, "lblShareMessage", "share_making", {0.5f, 1}, {kCardSize.x - 140, 300}, {0, -200, 0}, 60.0f);
    panel.lblMessage = message.GetObject().GetComponent<TranslatedText>();
    panel.lblLink = &AddText(card, "lblShareLink", "", {0.5f, 0.5f}, {kCardSize.x - 140, 110}, {0, -20, 0}, 40.0f, kSoftInk);
    Object& waiting = AddAt(card, "imgShareWaiting", {0.5f, 0.5f}, {170, 170}, {0, -40, 0});
    LibraryLook::AddIcon(waiting, "Library/star").raycastTarget = false;
    panel.imgWaiting = &waiting;

    Button& again = AddTextButton(card, "btnShareAgain", "share_again", {0.5f, 0}, kButtonSize, {-kButtonGap, 150, 0}, kBlue);
    again.AddListener([&panel] { panel.ShareAgain(); });
    panel.btnShareAgain = &again.GetObject();
    Button& close = AddTextButton(card, "btnShareClose", "share_close", {0.5f, 0}, kButtonSize, {kButtonGap, 150, 0}, kGreen);
    close.AddListener([&panel] { panel.Close(); });
    panel.btnClose = &close.GetObject();
    panel.closeButtonOffset = kButtonGap;
    // Only the visible part is switched off; the holder that carries the component is left as it
    // is.
    root.SetActive(false);
    panel.panShare = &root;
    return panel;
}
