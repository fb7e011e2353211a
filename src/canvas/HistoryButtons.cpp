#include "canvas/HistoryButtons.h"

#include "canvas/DessinController.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Button.h"
#include "services/WiseSoundManager.h"

void HistoryButtons::Start() {
    if (btnUndo) {
        btnUndo->AddListener([this] {
            Tapped(*btnUndo);
            if (dessinController) dessinController->Undo();
        });
    }
    if (btnRedo) {
        btnRedo->AddListener([this] {
            Tapped(*btnRedo);
            if (dessinController) dessinController->Redo();
        });
    }
    Update();
}

void HistoryButtons::Update() {
    Follow(btnUndo, dessinController && dessinController->CanUndo());
    Follow(btnRedo, dessinController && dessinController->CanRedo());
}

void HistoryButtons::Follow(Button* pButton, bool pUsable) {
    if (pButton && pButton->interactable != pUsable) pButton->SetInteractable(pUsable);
}

void HistoryButtons::Tapped(Button& pButton) {
    WiseSoundManager::Instance().PlaySound("UI_Clic");
    Object& object = pButton.GetObject();
    TweenManager& tweens = GetScene().Tweens();
    // Quick taps start the bounce afresh instead of growing the button.
    tweens.StopAll(object);
    object.localScale = Vector3::One();
    TweenOptions punch;
    punch.time = punchTime;
    tweens.PunchScale(object, {punchAmount, punchAmount, 0}, punch);
}
