/*
 * Checks the component that keeps a Label's text, font and size in line with the current language.
 * Each test makes labels with MakeLabel, activates the scene so that they translate themselves,
 * then switches language through the TranslationManager and reads the label back. The manager is a
 * singleton shared by all tests, so the fixture resets it on both sides of each one. SetLanguage
 * reaches live labels only when its second argument is true.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Label.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"

namespace {

class TranslatedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is created at its first Instance() call and picks its language then, so the
        // reset and the stored "en" must both come before LoadTable.
        TranslationManager::ResetForTests();
        platform = std::make_unique<HeadlessPlatform>();
        platform->Services().preferences->SetString("language", "en");
        scene = std::make_unique<Scene>("main", platform->Services().clock.get());
        // The first two lines are skipped, the third names the columns, and cells are split by
        // tabs. "\\n" in this source is a backslash and an n in the table, not a line break. The
        // empty ja and ko cells are there for the fallback to English.
        TranslationManager::Instance().LoadTable(
            "a\nb\nKEY\ten\tfr\tja\tko\n"
            "greeting\tHello\tBonjour\tこんにちは\t안녕하세요\n"
            "twoWords\tgood\\nmorning\tbon\\njour\t\t\n"
            "name\tKid\tÉlève\t\t\n");
    }
    void TearDown() override {
        // The scene goes first, so that labels are destroyed while the manager they listen to
        // still exists. The platform goes last because the scene uses its clock.
        scene.reset();
        TranslationManager::ResetForTests();
        platform.reset();
    }

    // A label as a layout makes it: size and font first, then the key.
    TranslatedText& MakeLabel(const std::string& pKey, float pSize = 40.0f, const std::string& pFont = "Fonts/Jaapokki-Regular") {
        Object& object = scene->CreateObject("lbl" + pKey);
        Label& label = object.AddComponent<Label>();
        label.fontSize = pSize;
        label.fontName = pFont;
        label.text = "layout text";
        TranslatedText& translated = object.AddComponent<TranslatedText>();
        // Set after AddComponent, so the key can only be translated later: tests call Activate
        // once the labels are complete, and settings such as toUpper belong before that call.
        translated.textId = pKey;
        return translated;
    }

    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<Scene> scene;
};

}  // namespace

TEST_F(TranslatedTextTest, ShowsItsTranslationWhenCreated) {
    TranslatedText& greeting = MakeLabel("greeting", 50.0f);
    scene->Activate();
    EXPECT_EQ(greeting.LblText()->text, "Hello");
    EXPECT_EQ(greeting.originalTextSize, 50);
    // The reduced size is 80% of the original: 50 gives 40.
    EXPECT_EQ(greeting.reducedTextSize, 40);
}

// With no key, activation must not overwrite the layout's text with the not-found marker.
// ClearText still empties it.
TEST_F(TranslatedTextTest, AnEmptyKeyLeavesTheTextAlone) {
    TranslatedText& plain = MakeLabel("");
    scene->Activate();
    EXPECT_EQ(plain.LblText()->text, "layout text");
    plain.ClearText();
    EXPECT_EQ(plain.LblText()->text, "");
}

TEST_F(TranslatedTextTest, ReducedSizeIsTruncated) {
    TranslatedText& odd = MakeLabel("greeting", 33.9f);
    scene->Activate();
    EXPECT_EQ(odd.originalTextSize, 33);
    // Truncated twice: 33.9 becomes 33 first, then 33 * 0.8 = 26.4 becomes 26. Taking 80% of 33.9
    // directly would give 27.12 and so 27.
    EXPECT_EQ(odd.reducedTextSize, 26);  // 26.4
}

TEST_F(TranslatedTextTest, BackslashNBreaksTheLineOnlyInTheLabel) {
    TranslatedText& text = MakeLabel("twoWords");
    scene->Activate();
    EXPECT_EQ(text.LblText()->text, "good\nmorning");
    EXPECT_EQ(TranslationManager::Instance().Translate("twoWords"), "good\\nmorning");
}

TEST_F(TranslatedTextTest, UpperCaseKeepsLineBreaks) {
    TranslatedText& text = MakeLabel("twoWords");
    text.toUpper = true;
    TranslatedText& accented = MakeLabel("name");
    accented.toUpper = true;
    scene->Activate();
    // The backslash-n pair has to become a line break before the upper-casing, which would
    // otherwise turn it into a backslash and a capital N.
    EXPECT_EQ(text.LblText()->text, "GOOD\nMORNING");
    TranslationManager::Instance().SetLanguage("fr", true);
    EXPECT_EQ(text.LblText()->text, "BON\nJOUR");
    EXPECT_EQ(accented.LblText()->text, "ÉLÈVE");
}

TEST_F(TranslatedTextTest, ALanguageChangeReTranslatesEveryLiveLabel) {
    TranslatedText& greeting = MakeLabel("greeting");
    TranslatedText& name = MakeLabel("name");
    scene->Activate();
    TranslationManager::Instance().SetLanguage("fr", true);
    EXPECT_EQ(greeting.LblText()->text, "Bonjour");
    EXPECT_EQ(name.LblText()->text, "Élève");
    // Without listeners the labels stay as they are.
    TranslationManager::Instance().SetLanguage("en", false);
    EXPECT_EQ(greeting.LblText()->text, "Bonjour");
    // A missing text falls back to the first column.
    TranslationManager::Instance().SetLanguage("ja", true);
    EXPECT_EQ(name.LblText()->text, "Kid");
}

TEST_F(TranslatedTextTest, AComputedKeyIsSetThenTranslated) {
    TranslatedText& title = MakeLabel("");
    scene->Activate();
    title.textId = "greeting";
    title.Translate();
    EXPECT_EQ(title.LblText()->text, "Hello");
    title.textId = "no such key";
    title.Translate();
    // An unknown key replaces the previous text with the marker rather than leaving "Hello" in
    // place.
    EXPECT_EQ(title.LblText()->text, "[Translation not found]");
}

TEST_F(TranslatedTextTest, FromJapaneseBackToEnglishRestoresTheAppFont) {
    TranslatedText& text = MakeLabel("greeting", 40.0f);
    scene->Activate();
    Label& label = *text.LblText();
    // Created in English with the app's font: left as the layout made it.
    EXPECT_EQ(label.fontName, "Fonts/Jaapokki-Regular");
    EXPECT_FALSE(label.bestFit);

    TranslationManager::Instance().SetLanguage("ja", true);
    EXPECT_EQ(label.text, "こんにちは");
    EXPECT_EQ(label.fontName, TranslatedText::kBuiltinFont);
    // Japanese uses the reduced size, 40 * 0.8 = 32, and no best fit.
    EXPECT_FLOAT_EQ(label.fontSize, 32.0f);
    EXPECT_FALSE(label.bestFit);

    TranslationManager::Instance().SetLanguage("en", true);
    EXPECT_EQ(label.fontName, "Fonts/Jaapokki-Regular");
    EXPECT_FLOAT_EQ(label.fontSize, 40.0f);
    // Going back restores font and size but not the first state entirely: best fit was off at
    // creation and is on after the font has been swapped back.
    EXPECT_TRUE(label.bestFit);
}

TEST_F(TranslatedTextTest, FromEnglishToKoreanTheBuiltInFontAtTheOriginalSize) {
    TranslatedText& text = MakeLabel("greeting", 40.0f);
    scene->Activate();
    Label& label = *text.LblText();
    label.fontSize = 25.0f;  // a layout change after creation does not count
    label.maxFontSize = 20.0f;
    TranslationManager::Instance().SetLanguage("ko", true);
    EXPECT_EQ(label.text, "안녕하세요");
    EXPECT_EQ(label.fontName, TranslatedText::kBuiltinFont);
    // Korean takes the full size remembered at creation, 40, not the 25 set since and not the
    // reduced 32.
    EXPECT_FLOAT_EQ(label.fontSize, 40.0f);
    EXPECT_TRUE(label.bestFit);
    // Fitting shrinks from the original size, never from a smaller default.
    EXPECT_FLOAT_EQ(label.maxFontSize, 40.0f);
    // None of these codes is a column of the fixture's table: the font follows the code alone,
    // even where no text can be looked up for it. Best fit is cleared each time so that the check
    // proves this very change turned it on.
    for (const char* code : {"ru", "gr", "th", "vn"}) {
        label.bestFit = false;
        TranslationManager::Instance().SetLanguage(code, true);
        EXPECT_EQ(label.fontName, TranslatedText::kBuiltinFont) << code;
        EXPECT_TRUE(label.bestFit) << code;
    }
    TranslationManager::Instance().SetLanguage("zh", true);
    // Chinese is treated like Japanese: reduced size and no best fit.
    EXPECT_FLOAT_EQ(label.fontSize, 32.0f);
    EXPECT_FALSE(label.bestFit);
}

TEST_F(TranslatedTextTest, AnotherFontIsReplacedByTheAppFont) {
    TranslatedText& text = MakeLabel("greeting", 30.0f, "Arial");
    scene->Activate();
    Label& label = *text.LblText();
    // The swap happens at creation, in English, without any language change.
    EXPECT_EQ(label.fontName, TranslatedText::kAppFont);
    EXPECT_TRUE(label.bestFit);
    // A font name that mentions the app's font in any case is left alone.
    label.fontName = "fonts/JAAPOKKI-bold";
    label.fontSize = 12.0f;
    // Called directly, with no language change. Neither the name nor the size of 12 may be
    // touched, although the size at creation was 30.
    text.RefreshFontToUse();
    EXPECT_EQ(label.fontName, "fonts/JAAPOKKI-bold");
    EXPECT_FLOAT_EQ(label.fontSize, 12.0f);
}

TEST_F(TranslatedTextTest, ADestroyedLabelNoLongerListens) {
    TranslatedText& greeting = MakeLabel("greeting");
    scene->Activate();
    greeting.GetObject().Destroy();
    // The frame lets the destruction take effect before the language changes. The greeting
    // reference is dead from here on.
    scene->RunFrame();
    TranslationManager::Instance().SetLanguage("fr", true);  // must not touch the dead label
    SUCCEED();
}

TEST_F(TranslatedTextTest, LabelsCreatedLaterTranslateThemselves) {
    // No label exists yet to be notified, so the French text can only come from the label's own
    // translation at activation.
    TranslationManager::Instance().SetLanguage("fr", true);
    TranslatedText& late = MakeLabel("greeting");
    scene->Activate();
    EXPECT_EQ(late.LblText()->text, "Bonjour");
}

// The component may sit on an object with no Label. Activation, a language change and ClearText
// must then all cope with a null LblText().
TEST_F(TranslatedTextTest, WithoutALabelNothingBreaks) {
    Object& object = scene->CreateObject("bare");
    TranslatedText& translated = object.AddComponent<TranslatedText>();
    translated.textId = "greeting";
    scene->Activate();
    EXPECT_EQ(translated.LblText(), nullptr);
    TranslationManager::Instance().SetLanguage("fr", true);
    translated.ClearText();
}
