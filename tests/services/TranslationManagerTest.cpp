/*
 * Tests the translation manager on a small table loaded by hand, for parsing and lookup, and on
 * the table it loads by itself, for completeness and text length. Each test begins with a reset
 * singleton and a new headless platform, and the first Instance() call reads the stored or device
 * language, so a test prepares those before it. LoadTable then fills the language columns and
 * rows, SetLanguage picks the column, and Translate reads from it. The tests also look straight
 * into tabLanguages and lstTranslationItems.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "account/AppSettings.h"
#include "account/StorageProblem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/TranslationManager.h"

namespace {

// A fresh platform and manager per test; the device language is set before the
// manager's first use.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        TranslationManager::ResetForTests();
        platform = std::make_unique<HeadlessPlatform>();
    }
    // The manager is reset while its platform still exists, and the platform goes after it.
    void TearDown() override {
        TranslationManager::ResetForTests();
        platform.reset();
    }

    IPreferences& Preferences() { return *platform->Services().preferences; }

    // The Part's own example table: header en, fr, es.
    static constexpr const char* kSmallTable =
        "first line, ignored\n"
        "second line, ignored\n"
        "KEY\ten\tfr\tes\n"
        "hello\tHello\t\tHola\n"
        "twoLines\tone\\ntwo\n"
        "dup\t\n"
        "dup\tsecond row\n"
        "\n"
        "short\tonly English";

    std::unique_ptr<HeadlessPlatform> platform;
};

}  // namespace

// The first Instance() call both picks the language and writes it to the preferences, so the
// choice no longer depends on the device at the next start.
TEST_F(TranslationTest, AFirstStartOnAnItalianDeviceStoresIt) {
    platform->Device().language = SystemLanguage::Italian;
    EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), "it");
    EXPECT_EQ(Preferences().GetString("language", ""), "it");
}

// The fallback is stored just as a match is, so English also stays for later starts.
TEST_F(TranslationTest, AFirstStartOnAJapaneseDeviceStoresEnglish) {
    platform->Device().language = SystemLanguage::Japanese;
    EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), "en");
    EXPECT_EQ(Preferences().GetString("language", ""), "en");
}

// Five of the six defaults are here and Italian has its own test above. Russian and Unknown show
// that other device languages give English.
TEST_F(TranslationTest, TheSixFirstDefaults) {
    const std::vector<std::pair<SystemLanguage, std::string>> cases = {
        {SystemLanguage::English, "en"}, {SystemLanguage::French, "fr"}, {SystemLanguage::Spanish, "es"},
        {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::German, "de"}, {SystemLanguage::Russian, "en"},
        {SystemLanguage::Unknown, "en"}};
    for (const auto& [language, code] : cases) {
        // Both steps are needed for a true first start: the reset drops the manager, and deleting
        // the key drops the code that the previous round stored. Otherwise the "en" of the first
        // case would win in all the later ones.
        TranslationManager::ResetForTests();
        Preferences().DeleteKey("language");
        platform->Device().language = language;
        EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), code);
    }
}

TEST_F(TranslationTest, AStoredLanguageWinsOverTheDeviceAtEveryStart) {
    Preferences().SetString("language", "ko");
    platform->Device().language = SystemLanguage::French;
    EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), "ko");
    EXPECT_EQ(TranslationManager::Instance().GetLanguageIndex(), 9);  // en first, then the settings' language order
    // The reset stands for a restart of the app: the preferences survive it because the platform
    // is the same.
    TranslationManager::ResetForTests();
    EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), "ko");
}

TEST_F(TranslationTest, AnEmptyCellFallsBackToTheFirstColumn) {
    TranslationManager& manager = TranslationManager::Instance();
    manager.LoadTable(kSmallTable);
    // The first two lines are skipped and the third is the header. Its first cell, KEY, heads the
    // key column and is not counted as a language, so "en" is column 0 and "es" column 2.
    ASSERT_EQ(manager.tabLanguages, (std::vector<std::string>{"en", "fr", "es"}));
    // The row "hello" holds the texts "Hello", "" and "Hola". French is column 1, which is empty,
    // so column 0 answers, while Spanish finds its own text in column 2.
    manager.SetLanguage("fr", false);
    EXPECT_EQ(manager.Translate("hello"), "Hello");
    manager.SetLanguage("es", false);
    EXPECT_EQ(manager.Translate("hello"), "Hola");
    // A row shorter than the header also answers with its first column.
    EXPECT_EQ(manager.Translate("short"), "only English");
}

TEST_F(TranslationTest, UnknownKeysAndLookupOrder) {
    TranslationManager& manager = TranslationManager::Instance();
    manager.LoadTable(kSmallTable);
    manager.SetLanguage("en", false);
    // A miss gives this fixed text, not the key and not an empty string, so callers can tell it
    // from a row whose text is empty.
    EXPECT_EQ(manager.Translate("nothing"), "[Translation not found]");
    EXPECT_EQ(manager.Translate("Hello"), "[Translation not found]");  // keys are case-sensitive
    // The first row with a usable text answers, even when its text is empty.
    EXPECT_EQ(manager.Translate("dup"), "");
    // The blank line became a row with an empty key and no texts.
    ASSERT_EQ(manager.lstTranslationItems.size(), 6u);
    EXPECT_EQ(manager.lstTranslationItems[4].textId, "");
    EXPECT_TRUE(manager.lstTranslationItems[4].tabTraductions.empty());
    // The empty key does match row 4, but that row has no text at all, not even in the first
    // column, so the lookup ends as a miss.
    EXPECT_EQ(manager.Translate(""), "[Translation not found]");
    // The backslash-n pair is returned as it is.
    EXPECT_EQ(manager.Translate("twoLines"), "one\\ntwo");
}

// With CRLF line ends the carriage return stays on the last cell of each line. Here that is the
// French column, so both its code and its texts end in "\r", while "en" and the keys before the
// first tab are unaffected.
TEST_F(TranslationTest, OnlyLineFeedsSplitLines) {
    TranslationManager& manager = TranslationManager::Instance();
    manager.LoadTable("a\r\nb\r\nKEY\ten\tfr\r\nkey\tyes\toui\r\n");
    EXPECT_EQ(manager.tabLanguages, (std::vector<std::string>{"en", "fr\r"}));
    // Chosen by index, because the code of this column is "fr\r" and "fr" would not match it.
    manager.SetLanguage(1, false);
    EXPECT_EQ(manager.Translate("key"), "oui\r");
    EXPECT_EQ(manager.GetLanguageCode(), "fr\r");
    EXPECT_EQ(manager.Translate("key\r"), "[Translation not found]");
}

// After "es" the column is 2. The code "xx" matches no column, so the index stays 2 and the texts
// stay Spanish, yet the code and the stored preference both become "xx". The code and the column
// can therefore disagree.
TEST_F(TranslationTest, AnUnknownCodeIsKeptButTheColumnStays) {
    TranslationManager& manager = TranslationManager::Instance();
    manager.LoadTable(kSmallTable);
    manager.SetLanguage("es", false);
    manager.SetLanguage("xx", false);
    EXPECT_EQ(manager.GetLanguageCode(), "xx");
    EXPECT_EQ(manager.GetLanguageIndex(), 2);
    EXPECT_EQ(Preferences().GetString("language", ""), "xx");
    EXPECT_EQ(manager.Translate("hello"), "Hola");
}

TEST_F(TranslationTest, SettingByIndexIsNotPersisted) {
    TranslationManager& manager = TranslationManager::Instance();
    manager.LoadTable(kSmallTable);
    manager.SetLanguage("fr", false);
    // Index 2 is "es". The current code follows the index, but the preference still holds the "fr"
    // set by code, and that is what a new start would read.
    manager.SetLanguage(2, false);
    EXPECT_EQ(manager.GetLanguageCode(), "es");
    EXPECT_EQ(Preferences().GetString("language", ""), "fr");
}

TEST_F(TranslationTest, ObserversAreCalledInOrderOnlyWhenAsked) {
    TranslationManager& manager = TranslationManager::Instance();
    std::vector<int> calls;
    manager.AddLanguageChangedObserver([&] { calls.push_back(1); });
    const auto second = manager.AddLanguageChangedObserver([&] { calls.push_back(2); });
    manager.SetLanguage("fr", false);
    EXPECT_TRUE(calls.empty());
    // The language is already French here, so the flag alone decides: observers are called even
    // when nothing changes.
    manager.SetLanguage("fr", true);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    manager.RemoveLanguageChangedObserver(second);
    // Only the first observer is left, so one more 1 is added to the list. Setting by index calls
    // observers just as setting by code does.
    manager.SetLanguage(3, true);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

TEST_F(TranslationTest, AMissingTableIsLoggedAndEveryKeyIsNotFound) {
    // The resources must go before the first Instance() call, since that is when the manager loads
    // its table.
    platform->Services().resources.reset();
    TranslationManager& manager = TranslationManager::Instance();
    EXPECT_TRUE(manager.tabLanguages.empty());
    EXPECT_EQ(manager.Translate("kidName"), "[Translation not found]");
}

// The samples cover what a byte-wise conversion would get wrong: accented letters keep their
// accent, the Greek final sigma becomes an ordinary capital sigma, Hangul has no case and passes
// unchanged, and a line feed stays where it is.
TEST_F(TranslationTest, UpperCaseOfEveryScript) {
    EXPECT_EQ(TranslationManager::ToUpper("Mes dessins à l'école"), "MES DESSINS À L'ÉCOLE");
    EXPECT_EQ(TranslationManager::ToUpper("Οι ζωγραφιές μου"), "ΟΙ ΖΩΓΡΑΦΙΈΣ ΜΟΥ");
    EXPECT_EQ(TranslationManager::ToUpper("Мои рисунки"), "МОИ РИСУНКИ");
    EXPECT_EQ(TranslationManager::ToUpper("Tranh của bé"), "TRANH CỦA BÉ");
    EXPECT_EQ(TranslationManager::ToUpper("내 그림 abc"), "내 그림 ABC");
    EXPECT_EQ(TranslationManager::ToUpper("a\nb"), "A\nB");
}

// ---- the shipped table ----

TEST_F(TranslationTest, TheTableHasTheTwentyLanguagesWithTheAppsCodes) {
    const auto& languages = TranslationManager::Instance().tabLanguages;
    ASSERT_EQ(languages.size(), 20u);
    std::set<std::string> expected;
    for (SystemLanguage language : AppSettings::availableLanguage) expected.insert(AppSettings::LanguageSystemToString(language));
    // Compared as sets, so the order of the columns is free except for the first, to which empty
    // cells and short rows fall back.
    EXPECT_EQ(std::set<std::string>(languages.begin(), languages.end()), expected);
    EXPECT_EQ(languages.front(), "en");  // the fallback column
}

TEST_F(TranslationTest, EveryKeyHasANonEmptyTextInAllTwentyColumns) {
    const TranslationManager& manager = TranslationManager::Instance();
    std::set<std::string> keys;
    // Without this, an empty table would pass, because the loop below would check nothing.
    ASSERT_GT(manager.lstTranslationItems.size(), 50u);
    for (const auto& item : manager.lstTranslationItems) {
        EXPECT_FALSE(item.textId.empty()) << "a blank line in the table";
        // insert reports false for a key seen before. Translate answers with the first usable row,
        // so the texts of a full second row would never be shown.
        EXPECT_TRUE(keys.insert(item.textId).second) << "repeated key " << item.textId;
        // This ends the test before a row with too many cells could index past the end of
        // tabLanguages in the messages below.
        ASSERT_EQ(item.tabTraductions.size(), 20u) << item.textId;
        for (std::size_t column = 0; column < item.tabTraductions.size(); ++column) {
            const std::string& text = item.tabTraductions[column];
            EXPECT_FALSE(text.empty()) << item.textId << " in " << manager.tabLanguages[column];
            // Splitting is on line feeds only, so a table saved with CRLF would leave a carriage
            // return in the last column.
            EXPECT_EQ(text.find('\r'), std::string::npos) << item.textId;
            EXPECT_NE(text.front(), ' ') << item.textId << " in " << manager.tabLanguages[column];
            EXPECT_NE(text.back(), ' ') << item.textId << " in " << manager.tabLanguages[column];
        }
    }
}

TEST_F(TranslationTest, TheKeysTheCodeUsesAreThere) {
    TranslationManager& manager = TranslationManager::Instance();
    for (const char* key : {"kidName", "deleteKid", "newaccount", "existingaccount", "internetError", "shortPassword",
                            "errorPassword", "dashboard", "account", "feedback", "settings", "guide", "privacyPolicy",
                            "moreApps", "language_fr", "language_gr"}) {
        EXPECT_NE(manager.Translate(key), "[Translation not found]") << key;
    }
    // The kid-deletion question and the parent's lines about the files carry their placeholder in every language.
    for (const auto& item : manager.lstTranslationItems) {
        // "storage_saveFailed", for example, must contain [PATH] in each language. Other keys get
        // a null placeholder and are skipped.
        const char* placeholder = item.textId == "deleteKid" ? "[KID]"
                                  : item.textId.starts_with("storage_") ? "[PATH]"
                                                                         : nullptr;
        if (!placeholder) continue;
        for (const auto& text : item.tabTraductions) EXPECT_NE(text.find(placeholder), std::string::npos) << text;
    }
    // These keys come from TranslationKey() and not from a literal, so a kind whose key has no row
    // is noticed here. A new kind has to be added to this list by hand.
    for (const StorageProblem::Kind kind : {StorageProblem::Kind::SaveFailed, StorageProblem::Kind::FileKeptAside}) {
        EXPECT_NE(manager.Translate(StorageProblem{kind, {}}.TranslationKey()), "[Translation not found]");
    }
    manager.SetLanguage("fr", false);
    EXPECT_EQ(manager.Translate("kidName"), "Enfant");
    // The codes are the app's own: gr, vn and dk where ISO 639 has el, vi and da for the
    // languages.
    manager.SetLanguage("gr", false);
    EXPECT_EQ(manager.Translate("settings"), "Ρυθμίσεις");
    manager.SetLanguage("vn", false);
    EXPECT_EQ(manager.Translate("kidName"), "Bé");
    manager.SetLanguage("dk", false);
    EXPECT_EQ(manager.Translate("settings_language"), "Sprog");
}

TEST_F(TranslationTest, TextsAreShortEnoughForTheirPlace) {
    // Buttons and titles stay short; only sentences (hints, errors, questions)
    // may run longer. Lengths in code points.
    const std::set<std::string> sentences = {"dashboard_whyLogin", "forgotPasswordSent", "internetError", "shortPassword",
                                             "errorPassword", "deleteKid", "kidEditor_create", "feedback_intro",
                                             "feedback_thanks", "guide_none", "rateUs_text", "error_generic",
                                             "error_invalidEmail", "error_emptyMessage", "error_kidNameLength",
                                             "gate_question", "existingaccount", "rateUs_title", "tutorials_title",
                                             "storage_saveFailed", "storage_keptAside", "errorUnreachable", "errorCertificate",
                                             "errorAppRefused", "errorNoAccount", "errorServer", "loginAgain", "logoutUnsent",
                                             "gate_rest", "print_done", "print_cancelled", "print_noPrinter",
                                             "print_failed", "settings_potShapesHelp", "dashboard_newVersion",
                                             "share_making", "share_copied", "share_ready", "share_copyFailed",
                                             "share_notLoggedIn", "share_offline", "share_tooLarge", "share_quota", "share_tooMany",
                                             "share_failed", "share_loading", "share_none", "share_listFailed", "share_withdrawn",
                                             "share_withdrawFailed"};
    auto length = [](const std::string& pText) {
        std::size_t count = 0;
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, and these are
        // not counted. "Bé" is three bytes, 42 C3 A9, and gives 2.
        for (unsigned char c : pText) count += (c & 0xC0) != 0x80;
        return count;
    };
    for (const auto& item : TranslationManager::Instance().lstTranslationItems) {
        // A new key is held to 28 code points in all languages unless it is added to the set
        // above, which raises its limit to 110.
        const std::size_t limit = sentences.contains(item.textId) ? 110 : 28;
        for (const auto& text : item.tabTraductions) EXPECT_LE(length(text), limit) << item.textId << ": " << text;
    }
}
