#pragma once

#include "engine/Component.h"

class Button;
class DessinController;

// The toolbar's undo and redo buttons: a tap takes a stroke back (or puts it
// back) with the house's click and a little bounce; each button looks
// disabled while there is nothing for it to do.
class HistoryButtons : public Component {
public:
    static constexpr float punchAmount = 0.2f;
    static constexpr float punchTime = 0.4f;

    DessinController* dessinController = nullptr;
    Button* btnUndo = nullptr;
    Button* btnRedo = nullptr;

    void Start() override;
    void Update() override;

private:
    void Tapped(Button& pButton);
    void Follow(Button* pButton, bool pUsable);
};
