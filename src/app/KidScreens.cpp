#include "app/KidScreens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "library/MenuAccueuil.h"
#include "parents/CurrentKidWidget.h"
#include "parents/KidName.h"
#include "parents/KidNameEditor.h"
#include "ui/ResizeFollower.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

using namespace ParentLook;
using LibraryLook::AddAt;
using LibraryLook::AddIconButton;
using LibraryLook::AddStretched;

namespace {
constexpr float kWidgetHeight = 150.0f;
constexpr Vector2 kEditorBox{1140, 880};
constexpr float kEditorLift = 100.0f;
constexpr float kWidgetWidth = 1240.0f;
constexpr float kWidgetBottom = 10.0f;
constexpr float kKidButton = 130.0f;
constexpr float kKidButtonMargin = 25.0f;
constexpr float kKidButtonGap = 20.0f;
constexpr float kKidTargetMillimetres = 9.0f;
constexpr float kKidArrow = 140.0f;
constexpr float kCornerIconShare = 0.88f;
constexpr float kRightArrowX = 200.0f;

// A button whose touch target may outgrow its icon (transparent around it).
Button& AddKidBarButton(Object& pPanel, const std::string& pName, const std::string& pIcon) {
    Object& target = AddAt(pPanel, pName, {1, 0.5f}, {kKidButton, kKidButton}, {});
    target.AddComponent<Image>().color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    Object& iconObject = AddStretched(target, "imgIcon");
    Image& icon = LibraryLook::AddIcon(iconObject, pIcon);
    icon.raycastTarget = false;
    iconObject.SetSizeDelta({0, 0});
    Button& button = target.AddComponent<Button>();
    button.targetGraphic = &icon;
    return button;
}

// Where the home rows reach on the screen, in pixels: their right edge
// (their arrows counted, shown or not) and their lowest edge.
struct RowsReach {
    float right = 0.0f;
    float bottom = 1e9f;
};

RowsReach ReachOfRows(const MenuAccueuil& pHome) {
    RowsReach reach;
    const auto take = [&reach](const Rect& pRect) {
        reach.right = std::max(reach.right, pRect.x + pRect.width);
        reach.bottom = std::min(reach.bottom, pRect.y);
    };
    for (const Object* content : {pHome.LibertyContentParent, pHome.TutoContentParent}) {
        const Object* viewport = content ? content->Parent() : nullptr;
        const Object* shelf = viewport ? viewport->Parent() : nullptr;
        if (!shelf) continue;
        take(RectLayout::ScreenRect(*shelf));
        for (const auto& child : shelf->Children()) {
            if (child->rect) take(RectLayout::ScreenRect(*child));
        }
    }
    return reach;
}

void PlaceKidBarButton(Object& pButton, float pSize, Vector2 pAt, float pIconSize, float pIconY) {
    pButton.SetSizeDelta({pSize, pSize});
    pButton.localPosition = {pAt.x, pAt.y, 0};
    Object* image = pButton.FindChild("imgIcon");
    image->SetSizeDelta({pIconSize - pSize, pIconSize - pSize});
    image->localPosition = {0, pIconY, 0};
}

// The pencil and "+" lead a parent to the gate. On a dense phone screen the
// bar's icons are under 9 mm, so their touch targets grow to 9 mm: on the
// bar (standing on the screen's bottom edge, the icons keeping the bar's
// size, the bar widened to keep them apart) where the room under the rows
// is tall enough; else one above the other in the corner right of the rows;
// else as tall as the room under the rows allows.
void FitKidBarTargets(Object& pPanel, Object& pEdit, Object& pAdd, const MenuAccueuil& pHome) {
    const Rect shown = RectLayout::ScreenRect(pPanel);
    const Vector2 size = RectLayout::Size(pPanel);
    if (shown.height <= 0 || size.y <= 0) return;
    const float pixelsPerUnit = shown.height / size.y;
    const float pixelsPerMillimetre = (Screen::dpi > 0 ? Screen::dpi : 96.0f) / 25.4f;
    // A unit over, so that rounding never leaves it a hair short.
    const float wanted = std::max(kKidButton, std::ceil(kKidTargetMillimetres * pixelsPerMillimetre / pixelsPerUnit) + 1.0f);
    const RowsReach reach = ReachOfRows(pHome);
    const float room = std::floor(reach.bottom / pixelsPerUnit) - kKidButtonGap * 0.5f;
    const float besideRows = static_cast<float>(Screen::width) / pixelsPerUnit - reach.right / pixelsPerUnit;
    if (wanted > room && besideRows >= wanted + 2 * kKidButtonMargin) {
        pPanel.SetSizeDelta({kWidgetWidth, kWidgetHeight});
        // From the panel's right edge and middle line to the screen's bottom-right corner.
        const float toRight = (static_cast<float>(Screen::width) - (shown.x + shown.width * 0.5f)) / pixelsPerUnit - kWidgetWidth * 0.5f;
        const float toBottom = -(kWidgetBottom + kWidgetHeight * 0.5f);
        const float x = toRight - kKidButtonMargin - wanted * 0.5f;
        // The icons a little inside their targets, clear of the screen's edges.
        const float icon = wanted * kCornerIconShare;
        PlaceKidBarButton(pAdd, wanted, {x, toBottom + wanted * 0.5f}, icon, 0);
        PlaceKidBarButton(pEdit, wanted, {x, toBottom + wanted * 1.5f + kKidButtonGap}, icon, 0);
        return;
    }
    const float target = wanted > room ? std::max(kKidButton, room) : wanted;
    const float lift = std::max(0.0f, target * 0.5f - (kWidgetBottom + kWidgetHeight * 0.5f));
    const float addX = -(kKidButtonMargin + target * 0.5f);
    // The icons stay on the bar's middle line.
    PlaceKidBarButton(pAdd, target, {addX, lift}, kKidButton, -lift);
    PlaceKidBarButton(pEdit, target, {addX - target - kKidButtonGap, lift}, kKidButton, -lift);
    const float rightArrowEdge = kRightArrowX + kKidArrow * 0.5f;
    const float halfWidth = rightArrowEdge + kKidButtonGap + 2 * target + kKidButtonGap + kKidButtonMargin;
    pPanel.SetSizeDelta({std::max(kWidgetWidth, 2 * halfWidth), kWidgetHeight});
}

InputField& AddNameField(Object& pParent) {
    InputField& field = AddTextField(pParent, "txtKidName", "kidEditor_placeholder", {0.5f, 0.5f}, {860, 150}, {0, 20, 0}, 64.0f);
    // What Save accepts: a longer name could be typed but never saved.
    field.characterLimit = KidName::maxLength;
    return field;
}

void BuildConfirmDelete(Object& pBox, KidNameEditor& pEditor) {
    // Stretched over the whole editor box, so the question takes the place of the form while it
    // shows. Deleting thus takes two steps: btnDeleteKid calls Delete, and only the yes button
    // here calls DeleteConfirmed.
    Object& confirm = AddStretched(pBox, "panConfirmDelete");
    AddCard(confirm, kCard, 50.0f);
    pEditor.lblDelete = &AddText(confirm, "lblDelete", "", {0.5f, 1}, {1000, 260}, {0, -170, 0}, 58.0f, kInk);
    AddTextButton(confirm, "btnDeleteYes", "yes", {0.5f, 0}, {400, 140}, {-220, 100, 0}, kRed).AddListener([&pEditor] { pEditor.DeleteConfirmed(); });
    AddTextButton(confirm, "btnDeleteNo", "no", {0.5f, 0}, {400, 140}, {220, 100, 0}, kKey).AddListener([&pEditor] { pEditor.DeleteCanceled(); });
    pEditor.panConfirmDelete = &AddSlide(confirm, {0, -2.0f}, 0.3f, true);
}
}  // namespace

KidNameEditor& BuildKidNameEditor(Object& pCanvasObject) {
    Object& root = AddStretched(pCanvasObject, "kidNameEditor");
    KidNameEditor& editor = root.AddComponent<KidNameEditor>();
    editor.uiFade = &AddFade(root, true);
    Object& zone = AddStretched(root, "panEditorDim");
    zone.AddComponent<Image>().color = kDim;
    zone.AddComponent<Button>().AddListener([&editor] { editor.Hide(); });
    // Title, delete, field, refusal line and the two buttons, each in its own band.
    Object& box = AddAt(root, "panKidEditor", {0.5f, 0.5f}, kEditorBox, {0, kEditorLift, 0});
    // Lifted over the middle where there is room (for a keyboard below), centred where there is not.
    ResizeFollower& follower = root.AddComponent<ResizeFollower>();
    follower.refitAtStart = true;
    follower.refit = [&root, &box] {
        const float room = (RectLayout::OwnSize(root).y - kEditorBox.y) * 0.5f;
        box.localPosition.y = std::clamp(room, 0.0f, kEditorLift);
    };
    AddCard(box, kCard, 50.0f);
    editor.lblTitle = &AddText(box, "lblKidEditorTitle", "kidEditor_create", {0.5f, 1}, {1040, 120}, {0, -90, 0}, 62.0f);
    editor.txtKidName = &AddNameField(box);
    Label& refusal = AddText(box, "lblKidNameError", "error_kidNameLength", {0.5f, 0.5f}, {1040, 80}, {0, -100, 0}, 44.0f, kRed);
    refusal.GetObject().SetActive(false);
    editor.lblNameError = &refusal.GetObject();
    AddTextButton(box, "btnSaveKid", "kidEditor_save", {0.5f, 0}, {420, 140}, {230, 110, 0}, kGreen).AddListener([&editor] { editor.Validate(); });
    AddTextButton(box, "btnCancelKid", "cancel", {0.5f, 0}, {420, 140}, {-230, 110, 0}, kKey).AddListener([&editor] { editor.Hide(); });
    Button& remove = AddTextButton(box, "btnDeleteKid", "kidEditor_delete", {0.5f, 1}, {420, kMinTouch}, {0, -230, 0}, kRed, 40.0f);
    remove.AddListener([&editor] { editor.Delete(); });
    editor.btnDelete = &remove.GetObject();
    BuildConfirmDelete(box, editor);
    return editor;
}

CurrentKidWidget& BuildCurrentKidWidget(MenuAccueuil& pHome) {
    Object& panel = AddAt(pHome.GetObject(), "panCurrentKid", {0.5f, 0}, {kWidgetWidth, kWidgetHeight}, {0, kWidgetHeight * 0.5f + kWidgetBottom, 0});
    AddCard(panel, Color::FromBytes(0xFF, 0xFF, 0xFF, 0xB0), kWidgetHeight * 0.5f);
    CurrentKidWidget& widget = panel.AddComponent<CurrentKidWidget>();
    widget.menuAccueuil = &pHome;
    widget.lblKid = &AddText(panel, "lblKid", "", {0.5f, 0.5f}, {560, 130}, {-150, 0, 0}, 70.0f, LibraryLook::kInk);
    Button& left = AddIconButton(panel, "btnKidLeft", "Library/arrow_left", {0, 0.5f}, kKidArrow, {80, 0, 0});
    left.AddListener([&widget] { widget.ChangeKid(false); });
    widget.btnLeft = &left.GetObject();
    Button& right = AddIconButton(panel, "btnKidRight", "Library/arrow_right", {0.5f, 0.5f}, kKidArrow, {kRightArrowX, 0, 0});
    right.AddListener([&widget] { widget.ChangeKid(true); });
    widget.btnRight = &right.GetObject();
    Button& edit = AddKidBarButton(panel, "btnEditKid", "Library/pencil");
    edit.AddListener([&widget] { widget.EditKid(); });
    Button& add = AddKidBarButton(panel, "btnAddKidWidget", "Library/plus");
    add.AddListener([&widget] { widget.AddKid(); });
    ResizeFollower& follower = panel.AddComponent<ResizeFollower>();
    follower.refitAtStart = true;
    follower.refit = [&panel, &edit, &add, &pHome] { FitKidBarTargets(panel, edit.GetObject(), add.GetObject(), pHome); };
    FitKidBarTargets(panel, edit.GetObject(), add.GetObject(), pHome);
    return widget;
}
