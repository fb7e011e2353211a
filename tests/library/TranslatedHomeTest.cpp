#include "MainSceneFixture.h"

#include "engine/ui/Label.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"

// The main scene makes the translation manager at start: a first start on an
// Italian device stores "it", and the home screen's texts are translated
// labels that follow a change of language.
TEST_F(MainSceneTest, TheHomeScreensTextsAreTranslatedFromTheStart) {
    TranslationManager::ResetForTests();
    platform.Device().language = SystemLanguage::Italian;
    ASSERT_FALSE(platform.Services().preferences->HasKey("language"));
    Start();
    EXPECT_EQ(platform.Services().preferences->GetString("language", ""), "it");
    EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), "it");

    std::vector<Label*> shown;
    for (Label* label : scene->Find("canvasMenus")->GetComponentsInChildren<Label>(true)) {
        // Words come from the table; a symbol ("x", "=") or a kid's name does not.
        const bool word = label->text.size() > 1 && label->GetObject().name != "lblKid";
        if (label->GetObject().IsDestroyed() || !word) continue;
        EXPECT_NE(label->GetObject().GetComponent<TranslatedText>(), nullptr) << label->GetObject().name << ": " << label->text;
        if (label->GetObject().name == "lblLogo" && label->GetObject().ActiveInHierarchy()) shown.push_back(label);
    }
    ASSERT_FALSE(shown.empty());
    TranslationManager::Instance().SetLanguage("ja", true);
    for (Label* label : shown) {
        EXPECT_EQ(label->text, TranslationManager::Instance().Translate("appName"));
        EXPECT_EQ(label->fontName, TranslatedText::kBuiltinFont);
    }
    TranslationManager::ResetForTests();
}

// A Norwegian desktop names its language "Norwegian Bokmål" (nb_NO) or
// "Norwegian Nynorsk" (nn_NO): both are the app's "no".
TEST_F(MainSceneTest, ANorwegianDeviceGetsNorwegian) {
    for (const char* name : {"Norwegian Bokmål", "Norwegian Nynorsk", "Norwegian"}) {
        platform.Device().localeDisplayName = name;
        platform.Device().language = SystemLanguage::Norwegian;
        EXPECT_EQ(UserData::DeviceLanguageCode(), "no") << name;
    }
    platform.Device().localeDisplayName = "Catalan";
    platform.Device().language = SystemLanguage::Catalan;
    EXPECT_EQ(UserData::DeviceLanguageCode(), "en");
}
