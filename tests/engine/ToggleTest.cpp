/*
 * Checks how toggles flip, report and exclude each other, both alone and in a ToggleGroup.
 * ToggleScene builds toggles a, b and c, whose listeners write lines such as "b:on" into one
 * shared journal, so the order of reports across toggles can be compared. Tap plays a full press
 * and release, and States returns the on/off values while checking the check marks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestScene.h"
#include "engine/UiTestCanvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {
using Lines = std::vector<std::string>;

// Three toggles side by side, each with a check mark, optionally in a group.
class ToggleScene {
public:
    // Runs no frame itself: the group settles its starting state in the first frame, and a test
    // may want to change the toggles before that.
    explicit ToggleScene(bool pGrouped, bool pAllowSwitchOff = false) {
        canvasObject.AddComponent<EventSystem>();
        UiTestCanvas::Make(canvasObject);
        if (pGrouped) {
            group = &canvasObject.AddComponent<ToggleGroup>();
            group->allowSwitchOff = pAllowSwitchOff;
        }
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            Object& box = UiTestCanvas::ImageBox(canvasObject, name, 200.0f * i, 0, 150, 150).GetObject();
            auto& toggle = box.AddComponent<Toggle>();
            toggle.graphic = &UiTestCanvas::ImageBox(box, "checkmark", 25, 25, 100, 100);
            // Without grouping this passes null, which leaves the toggle on its own.
            toggle.SetGroup(group);
            // The name is copied into the listener because the loop variable is gone by the time
            // it fires.
            toggle.AddValueChangedListener([this, name](bool pOn) { journal.push_back(name + (pOn ? ":on" : ":off")); });
            lstToggles.push_back(&toggle);
        }
    }

    void Tap(int pIndex) {
        // The middle of the box: toggle 1 starts at x 200 and is 150 wide, so the tap lands at
        // 275.
        const Vector2 at = UiTestCanvas::Screen(200.0f * pIndex + 75, 75);
        Input::FeedFingerDown(0, at);
        Input::FeedFingerUp(0, at);
        test.Frame();
        // Press and release were fed together, so the release is not seen until this second frame.
        test.Frame();
    }

    std::vector<bool> States() const {
        std::vector<bool> states;
        for (const Toggle* toggle : lstToggles) {
            states.push_back(toggle->isOn);
            EXPECT_EQ(toggle->graphic->IsEnabled(), toggle->isOn) << "the check mark shows the state";
        }
        return states;
    }

    // Declared before the scene and so destroyed after it, which keeps the listeners' target valid
    // while the toggles go away.
    Lines journal;
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> lstToggles;
};

using States = std::vector<bool>;
}  // namespace

TEST(Toggle, AloneATapFlipsItAndTellsTheListeners) {
    ToggleScene scene(false);
    scene.test.Frame();
    EXPECT_EQ(scene.States(), (States{false, false, false}));
    scene.Tap(1);
    EXPECT_EQ(scene.States(), (States{false, true, false}));
    scene.Tap(1);
    EXPECT_EQ(scene.States(), (States{false, false, false}));
    EXPECT_EQ(scene.journal, (Lines{"b:on", "b:off"}));

    // Turns it on without a journal line, so the count of two below proves that neither this call
    // nor the tap reported anything.
    scene.lstToggles[2]->SetIsOnWithoutNotify(true);
    scene.lstToggles[2]->interactable = false;
    scene.Tap(2);
    EXPECT_EQ(scene.States(), (States{false, false, true}));
    EXPECT_EQ(scene.journal.size(), 2u);
}

TEST(ToggleGroup, KeepsExactlyOneOn) {
    ToggleScene scene(true);
    scene.test.Frame();
    EXPECT_EQ(scene.States(), (States{true, false, false})) << "a group that may not be empty starts with its first on";
    // Drops whatever the first frame reported, so that later comparisons see the tap alone.
    scene.journal.clear();

    scene.Tap(1);
    EXPECT_EQ(scene.States(), (States{false, true, false}));
    // The old toggle reports off before the new one reports on.
    EXPECT_EQ(scene.journal, (Lines{"a:off", "b:on"}));

    scene.journal.clear();
    scene.Tap(1);
    EXPECT_EQ(scene.States(), (States{false, true, false}));
    EXPECT_EQ(scene.journal, Lines{"b:on"}) << "switching the last one off is refused, and heard as on";

    scene.journal.clear();
    // Setting a toggle from code follows the same group rule as a tap.
    scene.lstToggles[2]->SetIsOn(true);
    EXPECT_EQ(scene.States(), (States{false, false, true}));
    EXPECT_EQ(scene.journal, (Lines{"b:off", "c:on"}));
    EXPECT_EQ(scene.group->ActiveToggles(), std::vector<Toggle*>{scene.lstToggles[2]});
}

TEST(ToggleGroup, WithSwitchOffAllowedTheLastOneMayGoOff) {
    ToggleScene scene(true, true);
    scene.test.Frame();
    EXPECT_EQ(scene.States(), (States{false, false, false}));
    scene.Tap(0);
    // The same second tap that a strict group refuses is accepted here and reported as off.
    scene.Tap(0);
    EXPECT_EQ(scene.States(), (States{false, false, false}));
    EXPECT_FALSE(scene.group->AnyTogglesOn());
    EXPECT_EQ(scene.journal, (Lines{"a:on", "a:off"}));
}

TEST(ToggleGroup, SeveralOnFromTheLayoutKeepOnlyTheFirst) {
    ToggleScene scene(true);
    // Written straight to the field before the first frame, as a loaded layout would have it, so
    // the group has not yet had a say.
    scene.lstToggles[1]->isOn = true;
    scene.lstToggles[2]->isOn = true;
    scene.test.Frame();
    // Toggle b wins over c because it comes first, and a is not forced on, since one is on
    // already.
    EXPECT_EQ(scene.States(), (States{false, true, false}));
}

TEST(ToggleGroup, AnInactiveToggleLeavesTheGroup) {
    ToggleScene scene(true);
    scene.test.Frame();
    scene.lstToggles[0]->GetObject().SetActive(false);
    // The group switches off its other members, but a is inactive and keeps its state, so two
    // toggles now read as on.
    scene.lstToggles[1]->SetIsOn(true);
    EXPECT_TRUE(scene.lstToggles[0]->isOn) << "out of the group while inactive";
    EXPECT_EQ(scene.group->ActiveToggles(), std::vector<Toggle*>{scene.lstToggles[1]});
}
