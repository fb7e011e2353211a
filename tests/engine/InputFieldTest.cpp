/*
 * Drives an InputField the way a user would, with taps, typed text and keys, and checks its text,
 * focus, caret, keyboard and listener calls. FieldScene builds the field on a headless scene; its
 * helpers feed Input and then run frames, since the field reacts to input during a frame. What
 * listeners receive is collected in two lists, so tests can check the number and order of
 * notifications as well as the final text. The tests of the on-screen keyboard instead read and
 * write the HeadlessTextInput behind the platform's text input service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestScene.h"
#include "engine/UiTestCanvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "platform/headless/HeadlessTextInput.h"

namespace {
// An e-mail-sized field with its text and placeholder labels, and an empty
// spot of the canvas to tap elsewhere.
class FieldScene {
public:
    // The listeners capture this, so a FieldScene has to stay where it was constructed.
    FieldScene() {
        canvasObject.AddComponent<EventSystem>();
        UiTestCanvas::Make(canvasObject);
        Object& box = UiTestCanvas::ImageBox(canvasObject, "txtEmail", 100, 100, 800, 120).GetObject();
        field = &box.AddComponent<InputField>();
        field->textComponent = &UiTestCanvas::Box(box, "Text", 10, 10, 780, 100).AddComponent<Label>();
        field->placeholder = &UiTestCanvas::Box(box, "Placeholder", 10, 10, 780, 100).AddComponent<Label>();
        field->placeholder->text = "e-mail";
        UiTestCanvas::ImageBox(canvasObject, "background", 0, 600, 1000, 400);
        field->AddValueChangedListener([this](const std::string& pText) { lstChanges.push_back(pText); });
        field->AddEndEditListener([this](const std::string& pText) { lstEnds.push_back(pText); });
        test.Frame();
    }

    // Down and up are both fed before the first frame, so a tap with no frame between them has to
    // count. The point is in canvas units.
    void Tap(Vector2 pCanvasPoint) {
        const Vector2 at = UiTestCanvas::Screen(pCanvasPoint.x, pCanvasPoint.y);
        Input::FeedFingerDown(0, at);
        Input::FeedFingerUp(0, at);
        test.Frame();
        test.Frame();
    }
    void TapField() { Tap({500, 160}); }

    // The whole string arrives in one frame, so it causes one change notification and not one for
    // each character.
    void Type(const std::string& pUtf8) {
        Input::FeedText(pUtf8);
        test.Frame();
    }

    // The release gets its own frame, so each round is a new key press and not a held key that has
    // to wait for its repeat.
    void Press(KeyCode pKey, int pTimes = 1) {
        for (int i = 0; i < pTimes; ++i) {
            Input::FeedKey(pKey, true);
            test.Frame();
            Input::FeedKey(pKey, false);
            test.Frame();
        }
    }

    // Needs the text input service to be present, so it can't be called once a test has reset that
    // service.
    bool KeyboardShown() { return static_cast<HeadlessTextInput&>(*test.platform.Services().textInput).active; }

    // Declared before the scene: its teardown ends the edit and tells the listeners.
    std::vector<std::string> lstChanges, lstEnds;
    EngineTestScene test;
    // Initialised from the scene above, so it must stay declared after it.
    Object& canvasObject = test.scene.CreateObject("canvas");
    InputField* field = nullptr;
};
}  // namespace

TEST(InputField, TapFocusesTypingAndBackspaceWorkOnCodePoints) {
    FieldScene scene;
    // Nothing has the focus yet, so this text must be dropped and not kept for the field.
    scene.Type("ignored");
    EXPECT_EQ(scene.field->Text(), "");

    scene.TapField();
    EXPECT_TRUE(scene.field->IsFocused());
    EXPECT_EQ(EventSystem::Selected(), scene.field);
    EXPECT_TRUE(scene.KeyboardShown());

    scene.Type("pa");
    scene.Type("r\xC3\xA9");  // "ré"
    EXPECT_EQ(scene.field->Text(), "par\xC3\xA9");
    EXPECT_EQ(scene.field->textComponent->text, "par\xC3\xA9");
    EXPECT_FALSE(scene.field->placeholder->IsEnabled());
    // The last character is two bytes long, and one press has to remove both.
    scene.Press(KeyCode::Backspace);
    EXPECT_EQ(scene.field->Text(), "par");
    // Three presses empty the field. The other two find nothing to delete and must not notify,
    // which is why the list below ends with a single empty string.
    scene.Press(KeyCode::Backspace, 5);
    EXPECT_EQ(scene.field->Text(), "");
    EXPECT_TRUE(scene.field->placeholder->IsEnabled());
    EXPECT_EQ(scene.lstChanges, (std::vector<std::string>{"pa", "par\xC3\xA9", "par", "pa", "p", ""}));
}

TEST(InputField, ReturnOrATapElsewhereEndsTheEdit) {
    FieldScene scene;
    scene.TapField();
    scene.Type("kid@example.org");
    scene.Press(KeyCode::Return);
    EXPECT_FALSE(scene.field->IsFocused());
    EXPECT_FALSE(scene.KeyboardShown());
    EXPECT_EQ(EventSystem::Selected(), nullptr);
    EXPECT_EQ(scene.lstEnds, std::vector<std::string>{"kid@example.org"});
    scene.Type("more");
    EXPECT_EQ(scene.field->Text(), "kid@example.org");

    // The edit is over after Return, so the first tap starts a new one and the second lands on a
    // field that already has the focus.
    scene.TapField();
    scene.TapField();
    EXPECT_TRUE(scene.field->IsFocused()) << "a second tap keeps the focus";
    scene.Tap({500, 800});
    EXPECT_FALSE(scene.field->IsFocused());
    // One end came from Return and one from the tap on the background. The repeated tap on the
    // field must not add a third.
    EXPECT_EQ(scene.lstEnds.size(), 2u);
}

namespace {
// The stored text and the text on the label are separate expectations because a password field
// shows something other than it holds. A characterLimit of 0 means no limit.
struct TypingCase {
    const char* name;
    InputField::ContentType contentType;
    int characterLimit;
    std::string typed;
    std::string text;
    std::string shown;
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, FiltersLimitsAndMasks) {
    FieldScene scene;
    // The rules are set before the tap, so they already hold when the edit begins.
    scene.field->contentType = GetParam().contentType;
    scene.field->characterLimit = GetParam().characterLimit;
    scene.TapField();
    scene.Type(GetParam().typed);
    EXPECT_EQ(scene.field->Text(), GetParam().text);
    EXPECT_EQ(scene.field->textComponent->text, GetParam().shown);
    EXPECT_EQ(scene.field->DisplayText(), GetParam().shown);
}

using Type = InputField::ContentType;
// Masks and limits count characters, not bytes: the password is five bytes but four characters and
// shows four asterisks, and a limit of 3 keeps five bytes of the accented word. Refused characters
// are skipped and the rest still goes in, so "a b@c@d" becomes "ab@cd". When adding cases, mind
// that a hex escape swallows any hex digits that follow it, so a letter from a to f after one
// needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    Engine, Typing,
    ::testing::Values(TypingCase{"Standard", Type::Standard, 0, "Lou 5", "Lou 5", "Lou 5"},
                      TypingCase{"PasswordMasksEachCharacter", Type::Password, 0, "p\xC3\xA4ss", "p\xC3\xA4ss", "****"},
                      TypingCase{"LimitCountsCharacters", Type::Standard, 3, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                      TypingCase{"EmailTakesNoSpaceNorSecondAt", Type::Email, 0, "a b@c@d", "ab@cd", "ab@cd"},
                      TypingCase{"ControlCharactersDropped", Type::Standard, 0, "a\tb\n", "ab", "ab"}),
    [](const auto& pInfo) { return std::string(pInfo.param.name); });
}  // namespace

TEST(InputField, SetTextIsCutToTheLimitAndWorksWithoutATextInputService) {
    FieldScene scene;
    // From here on the field has no platform keyboard to start or stop, and focus and typing must
    // work all the same.
    scene.test.platform.Services().textInput.reset();
    scene.field->characterLimit = 4;
    // The listener gets the text after the cut, "Madi". The silent setter that follows updates the
    // label but adds nothing to the list.
    scene.field->SetText("Madison");
    EXPECT_EQ(scene.field->Text(), "Madi");
    scene.field->SetTextWithoutNotify("Lou");
    EXPECT_EQ(scene.lstChanges, std::vector<std::string>{"Madi"});
    EXPECT_EQ(scene.field->textComponent->text, "Lou");

    scene.TapField();
    EXPECT_TRUE(scene.field->IsFocused());
    // The fourth character just reaches the limit of 4 and is still accepted.
    scene.Type("!");
    EXPECT_EQ(scene.field->Text(), "Lou!");
    // The edit has to end inside this call, as no frame runs before the checks.
    scene.field->GetObject().SetActive(false);
    EXPECT_FALSE(scene.field->IsFocused()) << "hiding the field ends the edit";
    EXPECT_EQ(scene.lstEnds, std::vector<std::string>{"Lou!"});
}

TEST(InputField, CaretBlinksWhileFocusedAndShowsAfterEachKey) {
    FieldScene scene;
    EXPECT_FALSE(scene.field->CaretVisible());
    scene.TapField();
    EXPECT_TRUE(scene.field->CaretVisible());
    scene.test.RunFor(InputField::kCaretBlinkSeconds);
    EXPECT_FALSE(scene.field->CaretVisible());
    // Typing shows the caret at once and restarts its blinking, so two intervals later a full
    // cycle has passed and it is visible again.
    scene.Type("a");
    EXPECT_TRUE(scene.field->CaretVisible());
    scene.test.RunFor(2 * InputField::kCaretBlinkSeconds);
    EXPECT_TRUE(scene.field->CaretVisible());
}

TEST(InputField, HeldBackspaceRepeatsAfterAPause) {
    FieldScene scene;
    scene.TapField();
    scene.Type("abcdefghij");
    Input::FeedKey(KeyCode::Backspace, true);
    scene.test.Frame();
    EXPECT_EQ(scene.field->Text(), "abcdefghi");
    // The first deletion came with the press. This stops one step before the delay is over, so the
    // text must be unchanged, and the single frame after it brings the first repeat.
    scene.test.RunFor(InputField::kRepeatDelay - EngineTestScene::kStep);
    EXPECT_EQ(scene.field->Text(), "abcdefghi");
    scene.test.Frame();
    EXPECT_EQ(scene.field->Text(), "abcdefgh");
    // Two intervals give two more deletions. RunFor leaves out a step that would pass the end, so
    // the extra 0.01 s, less than one step of 1/64 s, makes room for at most one more frame.
    scene.test.RunFor(2 * InputField::kRepeatInterval + 0.01);
    EXPECT_EQ(scene.field->Text(), "abcdef");
    Input::FeedKey(KeyCode::Backspace, false);
    scene.test.RunFor(1.0);
    EXPECT_EQ(scene.field->Text(), "abcdef");
}

// A phone's keyboard edits the page's own field in place: the app takes its
// whole text, composing, deleting and Enter included, under the field's rules.
TEST(InputField, ThePlatformFieldsEditsReplaceTheTextUnderTheFieldsRules) {
    FieldScene scene;
    scene.field->contentType = InputField::ContentType::Email;
    auto& keyboard = static_cast<HeadlessTextInput&>(*scene.test.platform.Services().textInput);
    // Stands in for the user editing the platform's field: it hands over the complete new text,
    // not the typed difference, and runs a frame for the app to take it.
    auto edit = [&](const std::string& pText) {
        keyboard.edit = pText;
        keyboard.edited = true;
        scene.test.Frame();
    };
    // Text set before the tap must be passed to the platform's field when the edit starts. It also
    // accounts for the first entry in the list of changes.
    scene.field->SetText("a");
    scene.TapField();
    EXPECT_EQ(keyboard.field.kind, TextInputField::Kind::Email);
    EXPECT_EQ(keyboard.field.text, "a");
    const Rect where = RectLayout::ScreenRect(scene.field->GetObject());
    EXPECT_EQ(keyboard.field.x, where.x);
    EXPECT_EQ(keyboard.field.y, where.y);
    EXPECT_EQ(keyboard.field.width, where.width);
    EXPECT_EQ(keyboard.field.height, where.height);
    // Without this, the four comparisons above would also hold for an empty rectangle.
    EXPECT_GT(where.width, 0);

    edit("ab");
    edit("xab");
    EXPECT_EQ(scene.field->Text(), "xab") << "an edit before the end";
    // An edit taken over unchanged is not written back. Only when the rules alter the text, as
    // with the space and second @ below, is the result sent to the platform's field.
    EXPECT_EQ(keyboard.shown, "");
    edit("x a@b@c");
    EXPECT_EQ(scene.field->Text(), "xa@bc");
    EXPECT_EQ(keyboard.shown, "xa@bc") << "the refused characters leave the platform's field too";
    edit("");
    EXPECT_EQ(scene.field->Text(), "");
    EXPECT_EQ(scene.lstChanges, (std::vector<std::string>{"a", "ab", "xab", "xa@bc", ""}));

    edit("kid@example.org");
    // Enter arrives as its own flag beside the text, and ends the edit as the Return key does.
    keyboard.enter = true;
    scene.test.Frame();
    EXPECT_FALSE(scene.field->IsFocused());
    EXPECT_FALSE(keyboard.active);
    EXPECT_EQ(scene.lstEnds, std::vector<std::string>{"kid@example.org"});
}

TEST(InputField, ATapOnAnotherFieldKeepsTheKeyboardAndATapOnTheFocusedOneReopensIt) {
    FieldScene scene;
    // Placed above the first field, from 300 to 420 up the canvas, so that a tap at (500, 360)
    // hits its middle. It has no labels, and nothing is typed into it here.
    Object& second = UiTestCanvas::ImageBox(scene.canvasObject, "txtPassword", 100, 300, 800, 120).GetObject();
    auto& password = second.AddComponent<InputField>();
    password.contentType = InputField::ContentType::Password;
    scene.test.Frame();
    auto& keyboard = static_cast<HeadlessTextInput&>(*scene.test.platform.Services().textInput);

    scene.TapField();
    scene.Tap({500, 360});
    EXPECT_TRUE(password.IsFocused());
    EXPECT_FALSE(scene.field->IsFocused());
    EXPECT_TRUE(keyboard.active);
    EXPECT_EQ(keyboard.field.kind, TextInputField::Kind::Password);

    // The keyboard is closed without the field being told, so the next tap lands on a field that
    // was focused already and must still bring the keyboard back.
    keyboard.Stop();  // the user closed the keyboard
    scene.Tap({500, 360});
    EXPECT_TRUE(keyboard.active);
    scene.Tap({500, 800});
    EXPECT_FALSE(keyboard.active);
}
