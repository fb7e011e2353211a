#pragma once

#include "engine/Component.h"

class Button;
class DessinController;

// The toolbar's undo and redo buttons: a tap takes a stroke back (or puts it
// back) with the house's click and a bounce. A button looks disabled while
// there is nothing for it to do; a tap then still gets a small bounce, so that
// no tap goes unanswered.
class HistoryButtons : public Component {
public:
    static constexpr float punchAmount = 0.2f;
    static constexpr float idlePunchAmount = 0.08f;
    static constexpr float punchTime = 0.4f;

    DessinController* dessinController = nullptr;
    Button* btnUndo = nullptr;
    Button* btnRedo = nullptr;

    void Start() override;
    void Update() override;
    // Whether the button shows that a tap on it would do something.
    static bool LooksUsable(const Button& pButton);

private:
    void Tapped(Button& pButton, bool pUsable);
    static void Follow(Button* pButton, bool pUsable);
    bool CanUndo() const;
    bool CanRedo() const;
};
