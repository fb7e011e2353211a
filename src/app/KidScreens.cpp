#include "app/KidScreens.h"

#include <algorithm>

#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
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

InputField& AddNameField(Object& pParent) {
    InputField& field = AddTextField(pParent, "txtKidName", "kidEditor_placeholder", {0.5f, 0.5f}, {860, 150}, {0, 20, 0}, 64.0f);
    // What Save accepts: a longer name could be typed but never saved.
    field.characterLimit = KidName::maxLength;
    return field;
}

void BuildConfirmDelete(Object& pBox, KidNameEditor& pEditor) {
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
    Object& panel = AddAt(pHome.GetObject(), "panCurrentKid", {0.5f, 0}, {1240, kWidgetHeight}, {0, kWidgetHeight * 0.5f + 10, 0});
    AddCard(panel, Color::FromBytes(0xFF, 0xFF, 0xFF, 0xB0), kWidgetHeight * 0.5f);
    CurrentKidWidget& widget = panel.AddComponent<CurrentKidWidget>();
    widget.menuAccueuil = &pHome;
    widget.lblKid = &AddText(panel, "lblKid", "", {0.5f, 0.5f}, {560, 130}, {-150, 0, 0}, 70.0f, LibraryLook::kInk);
    Button& left = AddIconButton(panel, "btnKidLeft", "Library/arrow_left", {0, 0.5f}, 140, {80, 0, 0});
    left.AddListener([&widget] { widget.ChangeKid(false); });
    widget.btnLeft = &left.GetObject();
    Button& right = AddIconButton(panel, "btnKidRight", "Library/arrow_right", {0.5f, 0.5f}, 140, {200, 0, 0});
    right.AddListener([&widget] { widget.ChangeKid(true); });
    widget.btnRight = &right.GetObject();
    AddIconButton(panel, "btnEditKid", "Library/pencil", {1, 0.5f}, 130, {-240, 0, 0}).AddListener([&widget] { widget.EditKid(); });
    AddIconButton(panel, "btnAddKidWidget", "Library/plus", {1, 0.5f}, 130, {-90, 0, 0}).AddListener([&widget] { widget.AddKid(); });
    return widget;
}
