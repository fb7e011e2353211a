/*
 * Builds the multiplication gate under one canvas object and hands its widgets to a MenuEquation
 * through that component's fields. Touches come back the other way: each key calls EnterAnswer
 * with its digit, while the dimmed zone and the close button call Hide. The popup holds two
 * alternative contents, the question area with its keypad and the rest panel with the padlock. The
 * popup, the two marks and the rest panel start inactive.
 */
#include "app/GateScreen.h"

#include <string>

#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "parents/MenuEquation.h"
#include "ui/UIFade.h"

using namespace ParentLook;
using LibraryLook::AddAt;
using LibraryLook::AddStretched;

namespace {
constexpr Vector2 kPopupSize{1320, 1380};
// Wide enough that the close button, which sits on the box's left edge, stays clear of the question.
constexpr Vector2 kBoxSize{1120, 300};
// Over 9 mm on landscape phones too (a 1080-pixel-high screen at 400 pixels per inch).
constexpr float kKeySize = 220.0f;
// Five keys and four gaps make 5 * 220 + 4 * 32 = 1228 units, which leaves 46 on each side of the
// 1320-unit popup.
constexpr float kKeyGap = 32.0f;

Label& AddCell(Object& pBox, const std::string& pName, float pX) {
    Object& cell = AddAt(pBox, pName, {0.5f, 0.5f}, {170, 210}, {pX, 0, 0});
    AddCard(cell, kKey, 28.0f);
    Label& digit = AddText(cell, "lblDigit", "", {0.5f, 0.5f}, {160, 200}, {}, 130.0f, kBlue);
    return digit;
}

// Anchored to the box's right edge: in a 1120-unit box the centre is 560 - 100 = 460 from the
// middle, so the disc starts at 375, 10 units past the end of the second cell.
Object& AddMark(Object& pBox, const std::string& pName, const Color& pColor, const std::string& pText) {
    // Right of the second answer cell, never over it.
    Object& mark = AddAt(pBox, pName, {1, 0.5f}, {170, 170}, {-100, 0, 0});
    Image& disc = mark.AddComponent<Image>();
    disc.shape = Image::Shape::Ellipse;
    disc.color = pColor;
    disc.raycastTarget = false;
    AddText(mark, "lblMark", "", {0.5f, 0.5f}, {160, 160}, {}, 110.0f, Color::White());
    mark.FindChild("lblMark")->GetComponent<Label>()->text = pText;
    mark.SetActive(false);
    return mark;
}

void BuildKeypad(Object& pPopup, MenuEquation& pGate) {
    Object& keypad = AddAt(pPopup, "panKeypad", {0.5f, 0}, {5 * kKeySize + 4 * kKeyGap, 2 * kKeySize + kKeyGap}, {0, 90 + kKeySize + kKeyGap * 0.5f, 0});
    for (int digit = 0; digit <= 9; ++digit) {
        // Adding 9 modulo 10 puts 0 after 9, so the rows read 1 to 5 and 6 to 0. Digit 6 gives 5,
        // hence column 0, row 1, at x = -504, y = -126.
        const int column = (digit + 9) % 10 % 5;
        const int row = (digit + 9) % 10 / 5;
        const float x = (static_cast<float>(column) - 2.0f) * (kKeySize + kKeyGap);
        const float y = (0.5f - static_cast<float>(row)) * (kKeySize + kKeyGap);
        Button& key = AddTextButton(keypad, "btnDigit" + std::to_string(digit), "", {0.5f, 0.5f}, {kKeySize, kKeySize}, {x, y, 0}, kKey, 120.0f);
        key.GetObject().FindChild("lblCaption")->GetComponent<Label>()->text = std::to_string(digit);
        // The digit is captured by value because the loop variable is gone by the time the key is
        // pressed.
        key.AddListener([&pGate, digit] { pGate.EnterAnswer(digit); });
    }
}
// After three wrong answers: a padlock rocking slowly and the time left, calm enough not to invite more tapping.
void BuildRest(Object& pPopup, MenuEquation& pGate) {
    Object& rest = AddStretched(pPopup, "panRest");
    Object& padlock = AddAt(rest, "imgPadlock", {0.5f, 0.5f}, {380, 380}, {0, 120, 0});
    LibraryLook::AddIcon(padlock, "Library/parents").raycastTarget = false;
    pGate.imgPadlock = &padlock;
    AddText(rest, "lblGateRest", "gate_rest", {0.5f, 0.5f}, {1100, 110}, {0, -170, 0}, 52.0f, kSoftInk);
    pGate.lblRestTime = &AddText(rest, "lblRestTime", "", {0.5f, 0.5f}, {600, 120}, {0, -300, 0}, 80.0f, kInk);
    rest.SetActive(false);
    pGate.panRest = &rest;
}
}  // namespace

MenuEquation& BuildGateScreen(Object& pCanvasObject) {
    Object& root = AddStretched(pCanvasObject, "menuEquation");
    MenuEquation& gate = root.AddComponent<MenuEquation>();

    Object& zone = AddStretched(root, "panClickOut");
    zone.AddComponent<Image>().color = kDim;
    zone.AddComponent<Button>().AddListener([&gate] { gate.Hide(); });
    gate.clickOutZone = &AddFade(zone, true);

    Object& popup = AddAt(root, "panEquation", {0.5f, 0.5f}, kPopupSize, {0, -20, 0});
    AddCard(popup, kCard, 60.0f);
    // The scale and the active flag both hide the popup, so showing it takes a change to each.
    popup.localScale = {0, 0, 0};
    popup.SetActive(false);
    gate.popup = &popup;
    AddText(popup, "lblGateTitle", "gate_title", {0.5f, 1}, {1100, 110}, {0, -75, 0}, 72.0f, kInk);

    // The hint goes with the question while the padlock rests.
    Object& area = AddStretched(popup, "panQuestionArea");
    gate.panQuestionArea = &area;
    AddText(area, "lblGateQuestion", "gate_question", {0.5f, 1}, {1100, 80}, {0, -155, 0}, 46.0f, kSoftInk);
    Object& box = AddAt(area, "panQuestion", {0.5f, 0.5f}, kBoxSize);
    AddCard(box, kPage, 40.0f);
    gate._equationBox = &box;
    // This number's area starts at -425, while a 220-unit close button centred on the box's left
    // edge reaches -450, so 25 units stay free.
    gate.txtNumber1 = &AddText(box, "txtNumber1", "", {0.5f, 0.5f}, {150, 220}, {-350, 0, 0}, 140.0f, kInk);
    AddText(box, "lblTimes", "", {0.5f, 0.5f}, {110, 220}, {-240, 0, 0}, 120.0f, kSoftInk).text = "\xC3\x97";
    gate.txtNumber2 = &AddText(box, "txtNumber2", "", {0.5f, 0.5f}, {150, 220}, {-130, 0, 0}, 140.0f, kInk);
    AddText(box, "lblEquals", "", {0.5f, 0.5f}, {110, 220}, {-20, 0, 0}, 120.0f, kSoftInk).text = "=";
    gate.txtAnswer1 = &AddCell(box, "txtAnswer1", 110);
    gate.txtAnswer2 = &AddCell(box, "txtAnswer2", 280);
    gate.imgSuccess = &AddMark(box, "imgSuccess", kGreen, "\xE2\x9C\x93");
    gate.imgError = &AddMark(box, "imgError", kRed, "\xE2\x9C\x97");

    Button& close = LibraryLook::AddIconButton(popup, "btnCloseGate", "Palette/back", {0.5f, 0.5f}, kKeySize);
    close.AddListener([&gate] { gate.Hide(); });
    gate._closeButton = &close.GetObject();
    // The keypad belongs to the question area and leaves with it; the rest panel and the close
    // button belong to the popup, so they can show without the question.
    BuildKeypad(area, gate);
    BuildRest(popup, gate);
    return gate;
}
