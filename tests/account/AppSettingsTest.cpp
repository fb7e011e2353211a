/*
 * Exercises the static state of AppSettings: its constants, the language code table, the
 * deployment values and the anchors set for wide screens. A deployment value comes from an
 * environment variable first, then from the settings text, then from a fallback, so the tests set
 * up these sources, load them and only then read hosts and key. As that state outlives a test, two
 * guard objects put the variables, the loaded settings and the selected environment back when they
 * go out of scope. The screen size is saved and restored by hand in the test that changes it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "account/AppSettings.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"

namespace fs = std::filesystem;

namespace {

// Sets the deployment environment for one test and restores it afterwards.
class DeploymentEnvironment {
public:
    // Starts from a blank deployment: the listed variables are removed and XDG_CONFIG_HOME points
    // to an empty folder of this process, so settings on the developer's machine can't leak in.
    // The process id in the folder name keeps test programs running side by side apart. Nothing is
    // loaded here; a test calls ReloadDeploymentSettings once its sources are ready.
    DeploymentEnvironment() : folder(fs::temp_directory_path() / ("tessary-conf-" + std::to_string(::getpid()))) {
        for (const char* name : kNames) {
            // Variables that were not set are not recorded, so they end up unset again and not as
            // empty strings. The value is copied into a string before unsetenv, which may
            // invalidate the pointer from getenv.
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
            ::unsetenv(name);
        }
        // Only the folder is made. Until WriteConf runs there is no tessary.conf in it, which is
        // the state the test without settings needs.
        fs::create_directories(folder / "tessary");
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    // The order matters: the test's values are cleared, the saved ones put back, the folder
    // deleted, and the settings loaded last so that they reflect the restored state.
    ~DeploymentEnvironment() {
        for (const char* name : kNames) ::unsetenv(name);
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
        // With an error code remove_all reports a failure without throwing; an exception leaving
        // this destructor would end the test program.
        std::error_code error;
        fs::remove_all(folder, error);
        AppSettings::ReloadDeploymentSettings();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a following reload reads it.
    void WriteConf(const std::string& pText) { std::ofstream(folder / "tessary" / "tessary.conf") << pText; }

    // Only these variables are cleared and restored. A test that sets another one, such as
    // TESSARY_STORE_ID, has to unset it itself.
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "TESSARY_SERVER_PROD", "TESSARY_SERVER_STAGING", "TESSARY_API_KEY"};
    fs::path folder;
    std::vector<std::pair<std::string, std::string>> saved;
};

// Selects PROD again at the end of a test, also when a failed assertion leaves it early. The
// constants test expects PROD, so its result does not depend on which tests ran before it.
class EnvironmentGuard {
public:
    ~EnvironmentGuard() { AppSettings::Environment = Environments::PROD; }
};

}  // namespace

TEST(AppSettings, FieldsHaveThePartsValues) {
    EXPECT_EQ(AppSettings::Environment, Environments::PROD);
    EXPECT_EQ(AppSettings::appName, "lumiqa");
    EXPECT_FALSE(AppSettings::isAmazonBuild);
    EXPECT_FALSE(AppSettings::isChristmas);
    EXPECT_FALSE(AppSettings::isSpring);
    EXPECT_FALSE(AppSettings::isEaster);
    EXPECT_FALSE(AppSettings::isHalloween);
    EXPECT_EQ(AppSettings::defaultLanguage, SystemLanguage::English);
    EXPECT_TRUE(AppSettings::attachNonLoggedInKid);
    EXPECT_EQ(AppSettings::CurrentDevice(), "android");
    // The numbers behind the enumerators are pinned, so inserting or reordering one fails here.
    EXPECT_EQ(static_cast<int>(Environments::STAGING), 0);
    EXPECT_EQ(static_cast<int>(Environments::BETA), 1);
    EXPECT_EQ(static_cast<int>(Environments::PROD), 2);
}

// The order of availableLanguage is part of the check, not just its content. Some codes are the
// app's own and differ from ISO 639-1, for example "gr" for Greek and "du" for Dutch, so a
// standard table can't replace this one.
TEST(AppSettings, TheTwentyLanguagesInOrderWithTheirCodes) {
    const std::vector<std::pair<SystemLanguage, std::string>> expected = {
        {SystemLanguage::French, "fr"},     {SystemLanguage::English, "en"},   {SystemLanguage::Spanish, "es"},
        {SystemLanguage::Italian, "it"},    {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::German, "de"},
        {SystemLanguage::Greek, "gr"},      {SystemLanguage::Russian, "ru"},   {SystemLanguage::Chinese, "zh"},
        {SystemLanguage::Korean, "ko"},     {SystemLanguage::Japanese, "ja"},  {SystemLanguage::Dutch, "du"},
        {SystemLanguage::Norwegian, "no"},  {SystemLanguage::Finnish, "fi"},   {SystemLanguage::Turkish, "tr"},
        {SystemLanguage::Swedish, "se"},    {SystemLanguage::Thai, "th"},      {SystemLanguage::Vietnamese, "vn"},
        {SystemLanguage::Indonesian, "id"}, {SystemLanguage::Danish, "dk"},
    };
    // Stops the test on a different size, as the loop below indexes availableLanguage up to
    // expected.size().
    ASSERT_EQ(AppSettings::availableLanguage.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(AppSettings::availableLanguage[i], expected[i].first) << i;
        // Checks both directions, so two languages can't share a code: the way back would return
        // the same language for both.
        EXPECT_EQ(AppSettings::LanguageSystemToString(expected[i].first), expected[i].second);
        EXPECT_EQ(AppSettings::StringToSystemLanguage(expected[i].second), expected[i].first);
    }
}

// "en" is both the code of English and the answer for a language without an entry, so a caller
// can't tell the two apart from the result.
TEST(AppSettings, LanguagesOutsideTheTableGiveEnglish) {
    EXPECT_EQ(AppSettings::LanguageSystemToString(SystemLanguage::Czech), "en");
    EXPECT_EQ(AppSettings::LanguageSystemToString(SystemLanguage::Hebrew), "en");
    EXPECT_EQ(AppSettings::LanguageSystemToString(SystemLanguage::Catalan), "en");
    EXPECT_EQ(AppSettings::LanguageSystemToString(SystemLanguage::Unknown), "en");
    EXPECT_EQ(AppSettings::LanguageSystemToString(SystemLanguage::English), "en");
    EXPECT_EQ(AppSettings::LanguageSystemToString(SystemLanguage::Greek), "gr");
}

TEST(AppSettings, CodesAreComparedExactly) {
    // "el" is the ISO code of Greek, but the table has "gr", so it falls back to English; "nl"
    // below does the same because Dutch is "du".
    EXPECT_EQ(AppSettings::StringToSystemLanguage("el"), SystemLanguage::English);
    EXPECT_EQ(AppSettings::StringToSystemLanguage("FR"), SystemLanguage::English);
    EXPECT_EQ(AppSettings::StringToSystemLanguage(""), SystemLanguage::English);
    EXPECT_EQ(AppSettings::StringToSystemLanguage("fr "), SystemLanguage::English);
    EXPECT_EQ(AppSettings::StringToSystemLanguage("du"), SystemLanguage::Dutch);
    EXPECT_EQ(AppSettings::StringToSystemLanguage("nl"), SystemLanguage::English);
}

TEST(AppSettings, ServerHostForEachEnvironment) {
    DeploymentEnvironment environment;
    EnvironmentGuard guard;
    ::setenv("TESSARY_SERVER_PROD", "https://api.example.org/", 1);
    ::setenv("TESSARY_SERVER_STAGING", "https://staging.example.org", 1);
    ::setenv("TESSARY_API_KEY", "0123456789abcdef0123456789abcdef", 1);
    // Has to follow the setenv calls, so that the load sees the three values.
    AppSettings::ReloadDeploymentSettings();

    AppSettings::Environment = Environments::PROD;
    EXPECT_EQ(AppSettings::serverHost(), "https://api.example.org");  // no trailing slash
    AppSettings::Environment = Environments::STAGING;
    EXPECT_EQ(AppSettings::serverHost(), "https://staging.example.org");
    AppSettings::Environment = Environments::BETA;
    // BETA has no host setting; the caller gets this text in place of an address, compared here
    // letter for letter.
    EXPECT_EQ(AppSettings::serverHost(), "Unknow environnement");
    // Read while BETA is still selected: the key is the same for the environments, unlike the
    // host.
    EXPECT_EQ(AppSettings::APIKey(), "0123456789abcdef0123456789abcdef");
}

TEST(AppSettings, SettingsFileGivesTheValuesAndTheEnvironmentWins) {
    DeploymentEnvironment environment;
    EnvironmentGuard guard;
    environment.WriteConf("# deployment\nserver_prod = https://prod.example.net\nserver_staging=https://stage.example.net//\n"
                          "api_key=ffffffffffffffffffffffffffffffff\nstore_id=org.example.tessary\n");
    AppSettings::ReloadDeploymentSettings();
    EXPECT_EQ(AppSettings::serverHost(), "https://prod.example.net");
    AppSettings::Environment = Environments::STAGING;
    EXPECT_EQ(AppSettings::serverHost(), "https://stage.example.net");
    EXPECT_EQ(AppSettings::APIKey(), "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(AppSettings::Deployment("store_id"), "org.example.tessary");
    EXPECT_EQ(AppSettings::Deployment("missing", "fallback"), "fallback");

    ::setenv("TESSARY_SERVER_STAGING", "https://env.example.net", 1);
    ::setenv("TESSARY_STORE_ID", "org.example.env", 1);
    AppSettings::ReloadDeploymentSettings();
    // STAGING is still selected from above, so this reads the variable just set, although the file
    // still has its own server_staging.
    EXPECT_EQ(AppSettings::serverHost(), "https://env.example.net");
    // The variable for a key is "TESSARY_" and the key in capitals, so store_id is overridden by
    // TESSARY_STORE_ID.
    EXPECT_EQ(AppSettings::Deployment("store_id"), "org.example.env");
    ::unsetenv("TESSARY_STORE_ID");
}

TEST(AppSettings, WithoutSettingsFakeLocalValuesAndOneWarning) {
    DeploymentEnvironment environment;
    EnvironmentGuard guard;
    // Capturing starts before the load, so the warning is counted whether loading or the first
    // read logs it.
    LogCapture log;
    AppSettings::ReloadDeploymentSettings();
    EXPECT_EQ(AppSettings::serverHost(), "https://localhost");
    AppSettings::Environment = Environments::STAGING;
    EXPECT_EQ(AppSettings::serverHost(), "https://staging.localhost");
    EXPECT_EQ(AppSettings::APIKey(), std::string(32, '0'));
    // Three values are missing, yet they share a single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("TESSARY_API_KEY"));
    // Reading again says nothing more.
    AppSettings::serverHost();
    AppSettings::APIKey();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(AppSettings, AMalformedKeyIsReportedWithoutShowingIt) {
    DeploymentEnvironment environment;
    LogCapture log;
    ::setenv("TESSARY_SERVER_PROD", "https://a.example", 1);
    ::setenv("TESSARY_SERVER_STAGING", "https://b.example", 1);
    ::setenv("TESSARY_API_KEY", "SECRET-not-hex", 1);
    // Both servers are set, so the one warning counted below can only concern the key. A malformed
    // key is still handed to the caller unchanged.
    AppSettings::ReloadDeploymentSettings();
    EXPECT_EQ(AppSettings::APIKey(), "SECRET-not-hex");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(log.Contains("SECRET"));
}

// The browser hands in the text of the tessary.conf it fetched, and the page's origin as fallback.
TEST(AppSettings, GivenSettingsTextWithFallbacksForTheKeysItLacks) {
    DeploymentEnvironment environment;
    EnvironmentGuard guard;
    // This file is a decoy: while a text is given its host must not show up, and after the text is
    // withdrawn it must.
    environment.WriteConf("server_prod=https://from-the-folder.example\n");
    struct Case {
        const char* name;
        std::string text;
        std::string prod;
        std::string apiKey;
        int warnings;
    };
    const std::string key(32, 'c');
    // In the last case the servers come from the fallbacks, but api_key has none, so the fake key
    // is used and one warning results.
    const std::vector<Case> cases{
        {"all given", "server_prod=https://family.example/\nserver_staging=https://family.example\napi_key=" + key + "\n",
         "https://family.example", key, 0},
        {"no origin: the page's", "# hosted here\napi_key=" + key + "\n", "https://page.example", key, 0},
        {"no file at all", "", "https://page.example", AppSettings::kFakeAPIKey, 1},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The second member names the source and is repeated in the warning; the third holds
        // fallbacks for keys the text lacks.
        AppSettings::UseDeploymentText(AppSettings::DeploymentText{
            c.text, "https://page.example/tessary.conf",
            {{"server_prod", "https://page.example"}, {"server_staging", "https://page.example"}}});
        EXPECT_EQ(AppSettings::serverHost(), c.prod) << c.name;
        EXPECT_EQ(AppSettings::APIKey(), c.apiKey) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.name;
        if (c.warnings > 0) {
            EXPECT_TRUE(log.Contains("api_key (TESSARY_API_KEY)")) << c.name;
            EXPECT_TRUE(log.Contains("https://page.example/tessary.conf")) << c.name;
            // A key filled from a fallback does not count as missing.
            EXPECT_FALSE(log.Contains("server_prod")) << c.name;
        }
    }
    ::setenv("TESSARY_SERVER_PROD", "https://env.example", 1);
    // The text given last is still in force here, and the variable wins over it just as it does
    // over the file.
    AppSettings::ReloadDeploymentSettings();
    EXPECT_EQ(AppSettings::serverHost(), "https://env.example");
    ::unsetenv("TESSARY_SERVER_PROD");
    // Passing nullopt drops the given text and loads again by itself: no reload follows, yet the
    // host comes from the folder's file.
    AppSettings::UseDeploymentText(std::nullopt);
    EXPECT_EQ(AppSettings::serverHost(), "https://from-the-folder.example");
}

TEST(AppSettings, SafeAreaOnlyFromAspectTwoPointFifteen) {
    const int savedWidth = Screen::width, savedHeight = Screen::height;
    RectTransform rect;
    rect.anchorMin = {0.1f, 0.2f};
    rect.anchorMax = {0.9f, 0.8f};

    Screen::width = 2000;
    Screen::height = 1000;  // aspect 2.0
    // 2000 / 1000 is 2.0, below the limit of 2.15, so the anchors keep what the caller had set.
    AppSettings::SetIPhoneXBorders(rect);
    EXPECT_EQ(rect.anchorMin, (Vector2{0.1f, 0.2f}));
    EXPECT_EQ(rect.anchorMax, (Vector2{0.9f, 0.8f}));

    Screen::width = 2150;
    Screen::height = 1000;  // exactly 2.15
    // The limit itself counts as wide. The anchors become fixed pixel positions divided by the
    // screen size and are not clamped: 2306 / 2150 is about 1.07, beyond the right edge.
    AppSettings::SetIPhoneXBorders(rect);
    EXPECT_FLOAT_EQ(rect.anchorMin.x, 130.0f / 2150.0f);
    EXPECT_FLOAT_EQ(rect.anchorMin.y, 50.0f / 1000.0f);
    EXPECT_FLOAT_EQ(rect.anchorMax.x, 2306.0f / 2150.0f);
    EXPECT_FLOAT_EQ(rect.anchorMax.y, 1125.0f / 1000.0f);

    Screen::width = 2436;
    Screen::height = 1125;
    // At 2436 x 1125 the margins are even: 130 pixels on the left and 2436 - 2306 = 130 on the
    // right, while the top reaches 1125 / 1125 = 1.
    AppSettings::SetIPhoneXBorders(rect);
    EXPECT_FLOAT_EQ(rect.anchorMin.x, 130.0f / 2436.0f);
    EXPECT_FLOAT_EQ(rect.anchorMax.y, 1.0f);

    // The checks above are EXPECTs, which don't leave the test, so a failed one still reaches this
    // restore.
    Screen::width = savedWidth;
    Screen::height = savedHeight;
}
