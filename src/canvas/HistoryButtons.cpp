/*
 * Mirrors the drawing's undo and redo state in two toolbar buttons and answers their taps. Update
 * polls the controller and repaints a button when its look disagrees with that state. The button's
 * own normalColor is the record of what it shows, so no separate flag needs keeping in step.
 */
#include "canvas/HistoryButtons.h"

#include "canvas/DessinController.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "services/WiseSoundManager.h"

void HistoryButtons::Start() {
    if (btnUndo) {
        btnUndo->AddListener([this] {
            // Read once, before the undo can change the answer, so that the feedback and the
            // action agree.
            const bool usable = CanUndo();
            Tapped(*btnUndo, usable);
            if (usable) dessinController->Undo();
        });
    }
    if (btnRedo) {
        btnRedo->AddListener([this] {
            const bool usable = CanRedo();
            Tapped(*btnRedo, usable);
            if (usable) dessinController->Redo();
        });
    }
    Update();
}

bool HistoryButtons::CanUndo() const { return dessinController && dessinController->CanUndo(); }

bool HistoryButtons::CanRedo() const { return dessinController && dessinController->CanRedo(); }

void HistoryButtons::Update() {
    Follow(btnUndo, CanUndo());
    Follow(btnRedo, CanRedo());
}

// Relies on a disabledColor other than white: Follow marks a usable button with white, which must
// differ from it to be told apart.
bool HistoryButtons::LooksUsable(const Button& pButton) { return !(pButton.normalColor == pButton.disabledColor); }

void HistoryButtons::Follow(Button* pButton, bool pUsable) {
    // The button stays pressable: only its resting look tells whether it would act.
    if (!pButton || LooksUsable(*pButton) == pUsable) return;
    pButton->normalColor = pUsable ? Color::White() : pButton->disabledColor;
    if (pButton->targetGraphic) pButton->targetGraphic->tint = pButton->normalColor;
}

void HistoryButtons::Tapped(Button& pButton, bool pUsable) {
    if (pUsable) WiseSoundManager::Instance().PlaySound("UI_Clic");
    Object& object = pButton.GetObject();
    TweenManager& tweens = GetScene().Tweens();
    // Quick taps start the bounce afresh instead of growing the button.
    tweens.StopAll(object);
    // A bounce stopped midway can leave the object at a partial scale.
    object.localScale = Vector3::One();
    TweenOptions punch;
    punch.time = punchTime;
    const float amount = pUsable ? punchAmount : idlePunchAmount;
    tweens.PunchScale(object, {amount, amount, 0}, punch);
}
