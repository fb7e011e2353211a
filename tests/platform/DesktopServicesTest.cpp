#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/StartupNotice.h"
#include "platform/sdl/DesktopDevice.h"
#include "platform/sdl/DesktopFileSystem.h"
#include "platform/sdl/DesktopPlatform.h"
#include "platform/sdl/DesktopPrinter.h"
#include "platform/sdl/DesktopUrlOpener.h"
#include "platform/sdl/FilePreferences.h"

namespace fs = std::filesystem;

namespace {
// Sets (or clears) an environment variable for the test's lifetime.
class ScopedVariable {
public:
    // Copies the old value first, because the pointer from getenv may no longer hold after setenv
    // or unsetenv. An empty optional removes the variable, while an empty string leaves it set.
    ScopedVariable(const char* pName, std::optional<std::string> pValue) : name(pName) {
        if (const char* old = std::getenv(pName)) previous = old;
        if (pValue) {
            setenv(pName, pValue->c_str(), 1);
        } else {
            unsetenv(pName);
        }
    }
    // Guards on the same variable may be nested: locals are destroyed in reverse order, so the
    // inner guard restores the outer one's value and the outer one the original.
    ~ScopedVariable() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    // Stays empty when the variable did not exist, so the destructor removes it rather than
    // leaving it set to nothing.
    std::optional<std::string> previous;
};
}  // namespace

// The inner scope destroys the first object before a second one opens the same path, so the values
// have to come through the file.
TEST(FilePreferences, ValuesSurviveAReloadWithAwkwardCharacters) {
    HeadlessFileSystem temporary;
    const fs::path file = temporary.PersistentDataPath() / "config" / "preferences.txt";
    {
        FilePreferences preferences(file);
        preferences.SetString("language", "fr");
        // Key and value hold the separator, a line break and a backslash. Written as they are,
        // they would split the entry in the wrong place.
        preferences.SetString("a=b", "line\nbreak \\ and = sign");
        preferences.SetInt("hasSeenRateUsPopup", 1);
        preferences.SetString("gone", "soon");
        preferences.DeleteKey("gone");
    }
    FilePreferences reloaded(file);
    EXPECT_EQ(reloaded.GetString("language", ""), "fr");
    EXPECT_EQ(reloaded.GetString("a=b", ""), "line\nbreak \\ and = sign");
    EXPECT_EQ(reloaded.GetInt("hasSeenRateUsPopup", 0), 1);
    EXPECT_FALSE(reloaded.HasKey("gone"));
    // The stored text fr is not a number, so the caller's default 7 comes back.
    EXPECT_EQ(reloaded.GetInt("language", 7), 7);
}

TEST(FilePreferences, DamagedLinesAreLoggedAndTheRestIsKept) {
    HeadlessFileSystem temporary;
    const fs::path file = temporary.PersistentDataPath() / "preferences.txt";
    std::ofstream(file) << "language=de\nno separator here\nvolume=3\n";
    LogCapture log;
    FilePreferences preferences(file);
    EXPECT_EQ(preferences.GetString("language", ""), "de");
    EXPECT_EQ(preferences.GetInt("volume", 0), 3);
    EXPECT_TRUE(log.Contains("line 2"));
}

TEST(DesktopFileSystem, DataFolderFollowsTheEnvironmentAndIsCreated) {
    HeadlessFileSystem temporary;
    const fs::path base = temporary.PersistentDataPath();
    {
        ScopedVariable data("TESSARY_DATA_DIR", (base / "override").string());
        EXPECT_EQ(DesktopFileSystem::DefaultDataFolder(), base / "override");
    }
    // Cleared for the rest of the test, as a value from the shell would hide the XDG and HOME
    // steps.
    ScopedVariable data("TESSARY_DATA_DIR", std::nullopt);
    {
        ScopedVariable xdg("XDG_DATA_HOME", (base / "xdg").string());
        EXPECT_EQ(DesktopFileSystem::DefaultDataFolder(), base / "xdg" / "tessary");
    }
    // The XDG rules ask for absolute paths, so a relative value counts as unset and HOME decides:
    // base/.local/share/tessary.
    ScopedVariable xdg("XDG_DATA_HOME", "relative/ignored");
    ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable home("HOME", base.string());
    EXPECT_EQ(DesktopFileSystem::DefaultDataFolder(), base / ".local/share/tessary");
    EXPECT_EQ(DesktopFileSystem::DefaultConfigFolder(), base / ".config/tessary");

    DesktopFileSystem files(DesktopFileSystem::DefaultDataFolder());
    EXPECT_TRUE(fs::is_directory(files.PersistentDataPath()));
}

TEST(DesktopUrlOpener, OnlyWebMailAndStoreLinksReachTheLauncher) {
    struct Case {
        std::string url;
        bool opened;
    };
    // HTTP shows that the scheme is matched without regard to case. Refused are other schemes, an
    // address with nothing after the slashes, a line break inside the link, and text such as
    // --help, which the launcher could take for an option.
    const std::vector<Case> cases{
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"mailto:support@example.org?subject=Hello", true},
        {"market://details?id=org.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/\nsecond line", false},
        {"--help", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> launched;
        DesktopUrlOpener opener([&](const std::vector<std::string>& pArguments) {
            launched.push_back(pArguments);
            return true;
        });
        LogCapture log;
        EXPECT_EQ(opener.OpenUrl(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(launched.size(), 1u) << c.url;
            // The link is one argument of a list, not part of a shell line, so a ? or & needs no
            // quoting.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_TRUE(log.Contains("refused")) << c.url;
        }
    }
}

TEST(DesktopUrlOpener, ALauncherThatCannotStartIsReported) {
    DesktopUrlOpener opener([](const std::vector<std::string>&) { return false; });
    LogCapture log;
    EXPECT_FALSE(opener.OpenUrl("https://example.org"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(DesktopDevice, LocalesGiveTheLanguageAndItsEnglishName) {
    struct Case {
        std::string locale;
        SystemLanguage language;
        std::string displayName;
    };
    // The country matters for Chinese: TW and CN choose the script, a bare zh leaves it open, and
    // the name is Chinese each time. The C and POSIX locales and an empty string count as English;
    // an unknown code such as xx becomes its own name.
    const std::vector<Case> cases{
        {"fr_FR.UTF-8", SystemLanguage::French, "French"},
        {"de_AT@euro", SystemLanguage::German, "German"},
        {"pt_BR", SystemLanguage::Portuguese, "Portuguese"},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional, "Chinese"},
        {"zh_CN", SystemLanguage::ChineseSimplified, "Chinese"},
        {"zh", SystemLanguage::Chinese, "Chinese"},
        {"nb_NO", SystemLanguage::Norwegian, "Norwegian Bokmål"},
        {"sr_RS@latin", SystemLanguage::SerboCroatian, "Serbian"},
        {"C.UTF-8", SystemLanguage::English, "English"},
        {"POSIX", SystemLanguage::English, "English"},
        {"", SystemLanguage::English, "English"},
        {"xx_YY", SystemLanguage::Unknown, "xx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopDevice::LanguageOfLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(DesktopDevice::DisplayNameOfLocale(c.locale), c.displayName) << c.locale;
    }
}

TEST(DesktopDevice, MessagesLocaleFollowsThePosixOrder) {
    // Cleared first, since LC_ALL outranks the other two and a value from the shell would decide
    // the first check.
    ScopedVariable all("LC_ALL", std::nullopt);
    ScopedVariable messages("LC_MESSAGES", "it_IT.UTF-8");
    ScopedVariable lang("LANG", "es_ES.UTF-8");
    EXPECT_EQ(DesktopDevice::LocaleFromEnvironment(), "it_IT.UTF-8");
    {
        ScopedVariable overriding("LC_ALL", "ja_JP.UTF-8");
        EXPECT_EQ(DesktopDevice::LocaleFromEnvironment(), "ja_JP.UTF-8");
        EXPECT_EQ(DesktopDevice().Language(), SystemLanguage::Japanese);
    }
    // Set but empty counts as unset, so the search moves on to LANG.
    ScopedVariable noMessages("LC_MESSAGES", "");
    EXPECT_EQ(DesktopDevice::LocaleFromEnvironment(), "es_ES.UTF-8");
}

TEST(DesktopDevice, OsReleaseGivesThePrettyName) {
    // NAME stands before PRETTY_NAME, so the whole key has to match; the quotes are taken off.
    EXPECT_EQ(DesktopDevice::PrettyName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(DesktopDevice::PrettyName("PRETTY_NAME=Plain\n"), "Plain");
    EXPECT_EQ(DesktopDevice::PrettyName("NAME=x\n"), "");
    const DesktopDevice device;
    EXPECT_FALSE(device.OperatingSystem().empty());
    EXPECT_EQ(device.Platform(), "linux");
    EXPECT_FALSE(device.IsHandheld());
}

TEST(DesktopPlatform, InstallsItsServicesWhileItLives) {
    HeadlessFileSystem temporary;
    const fs::path base = temporary.PersistentDataPath();
    ScopedVariable config("XDG_CONFIG_HOME", (base / "config").string());
    ScopedVariable assets("TESSARY_ASSETS", (base / "assets").string());
    // Null when nothing was installed, as Current is asked only after IsInstalled. The last check
    // compares with this to show that the platform's destructor puts the earlier state back.
    PlatformServices* before = PlatformServices::IsInstalled() ? &PlatformServices::Current() : nullptr;
    {
        DesktopPlatform platform(base / "data");
        PlatformServices& services = PlatformServices::Current();
        EXPECT_EQ(&services, &platform.Services());
        EXPECT_TRUE(fs::is_directory(services.files->PersistentDataPath()));
        EXPECT_EQ(services.files->PersistentDataPath(), base / "data");
        EXPECT_EQ(services.resources->Root(), base / "assets");
        services.preferences->SetString("language", "it");
        // No save call comes first and the platform is still alive, so SetString itself must have
        // written the file.
        EXPECT_TRUE(fs::is_regular_file(base / "config" / "tessary" / "preferences.txt"));
        EXPECT_EQ(services.device->Platform(), "linux");
        EXPECT_FALSE(services.urlOpener->OpenUrl("file:///etc/hostname"));
        const double start = services.clock->Now();
        EXPECT_GE(services.clock->Now(), start);
        ASSERT_NE(services.textInput, nullptr);
        ASSERT_NE(services.audio, nullptr);
        ASSERT_NE(services.music, nullptr);
    }
    EXPECT_EQ(PlatformServices::IsInstalled() ? &PlatformServices::Current() : nullptr, before);
}

// With no window to lay it over, a desktop web view never shows: its loads
// fail on the next poll, so the page keeps its own loading sign.
TEST(DesktopPlatform, WebViewWithoutWindowReportsFailedLoads) {
    HeadlessFileSystem temporary;
    const fs::path base = temporary.PersistentDataPath();
    ScopedVariable config("XDG_CONFIG_HOME", (base / "config").string());
    DesktopPlatform platform(base / "data");
    ASSERT_NE(platform.Services().webViews, nullptr);
    const std::shared_ptr<IWebView> view = platform.Services().webViews->Attach();
    std::vector<std::pair<bool, std::string>> loads;
    view->OnLoadComplete = [&](bool pSuccess, const std::string& pError) { loads.emplace_back(pSuccess, pError); };
    view->SetUrl("file://" + (base / "page.html").string());
    view->SetBackgroundColor(Color(1, 0, 0, 0));
    view->Load();
    // Load returns before the failure is told; the callback runs inside Poll.
    EXPECT_TRUE(loads.empty());
    view->Poll();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_FALSE(loads[0].first);
    EXPECT_FALSE(loads[0].second.empty());
    view->Show();
    EXPECT_TRUE(view->IsShown());
    view->Hide();
    EXPECT_FALSE(view->IsShown());
    view->Poll();
    // The failure is delivered once, so a second poll adds nothing.
    EXPECT_EQ(loads.size(), 1u);
}

TEST(StartupNotice, TheLaunchersIdIsQuotedInTheRemoveMessage) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"gnome-shell-1234-host-tessary-0_TIME5678", "remove: ID=\"gnome-shell-1234-host-tessary-0_TIME5678\""},
        {"a\"b\\c d", "remove: ID=\"a\\\"b\\\\c d\""},
    };
    for (const auto& [id, message] : cases) EXPECT_EQ(StartupNotice::RemoveMessage(id), message);
}

TEST(DesktopPrinterTest, PaperFollowsTheLocaleVariablesInTheirOrder) {
    const struct {
        std::optional<std::string> all, paper, lang;
        const char* expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "en_US.UTF-8", "Letter"},
        {std::nullopt, std::nullopt, "en_GB.UTF-8", "A4"},
        {std::nullopt, "en_CA.UTF-8", "de_DE.UTF-8", "Letter"},
        {std::nullopt, "fr_FR.UTF-8", "en_US.UTF-8", "A4"},
        {"es_MX.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "Letter"},
        {"", "", "", "A4"},
        {std::nullopt, std::nullopt, std::nullopt, "A4"},
    };
    for (const auto& c : cases) {
        ScopedVariable all("LC_ALL", c.all), paper("LC_PAPER", c.paper), lang("LANG", c.lang);
        EXPECT_EQ(DesktopPrinter().Paper().name, c.expected) << c.all.value_or("-") << " " << c.paper.value_or("-") << " "
                                                              << c.lang.value_or("-");
    }
}

// Without a display for GTK (the tests' dummy video driver) the parent hears
// that there is no printer, once, from the next poll, and nothing is left open.
TEST(DesktopPrinterTest, NoDialogWithoutADisplayIsToldAsNoPrinter) {
    DesktopPrinter printer;
    PrintDocument document;
    document.lstPages.emplace_back();
    std::vector<IPrinter::Outcome> outcomes;
    printer.Print(document, [&outcomes](IPrinter::Outcome pOutcome) { outcomes.push_back(pOutcome); });
    EXPECT_TRUE(outcomes.empty()) << "told from Poll, not from Print";
    printer.Poll();
    printer.Poll();
    EXPECT_EQ(outcomes, std::vector<IPrinter::Outcome>{IPrinter::Outcome::NoPrinter});
    EXPECT_FALSE(printer.IsBusy());
}
