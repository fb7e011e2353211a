#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "account/AccountManager.h"
#include "account/FileManager.h"
#include "account/KidData.h"
#include "account/KidState.h"
#include "account/UserData.h"
#include "app/TessaryApp.h"
#include "engine/Input.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/TranslationManager.h"

namespace fs = std::filesystem;

namespace {
// A family logged in on this device with one kid and a drawing.
void GivenLoggedInFamily(const fs::path& pData) {
    // The platform is local to this function, and the account singleton is reset before and after
    // it is used. The app started later must therefore load the family from disk, not find it in
    // memory.
    fs::create_directories(pData);
    HeadlessPlatform platform(pData);
    AccountManager::ResetForTests();
    AccountManager& account = AccountManager::Instance();
    account.InitializeAccount("parent@example.org", "session-token");
    std::string record = "0|8|6";
    // The record gets 96 entries after its header: 30 of the first kind, then 66 of the second.
    for (int i = 0; i < 96; ++i) record += i < 30 ? "|1,0,0" : "|1,1,1";
    account.CurrentKid()->state->LibertyList = {record};
    account.SaveUserData();
    AccountManager::ResetForTests();
}

// Plays pScript on the data folder "data", made from pState (a saved folder) or, without one, a fresh family.
int Play(const fs::path& pWork, const std::string& pScript, int pWidth, int pHeight, const fs::path& pState = {}) {
    const fs::path file = pWork / "tour.replay";
    std::ofstream(file) << pScript << "quit\n";
    fs::remove_all(pWork / "data");
    if (pState.empty()) GivenLoggedInFamily(pWork / "data");
    else fs::copy(pState, pWork / "data", fs::copy_options::recursive);
    const fs::path before = fs::current_path();
    fs::current_path(pWork);
    AccountManager::ResetForTests();
    TranslationManager::ResetForTests();
    AppOptions options;
    options.headless = true;
    options.replay = file;
    options.dataFolder = pWork / "data";
    options.width = pWidth;
    options.height = pHeight;
    const int result = TessaryApp(options).Run();
    AccountManager::ResetForTests();
    TranslationManager::ResetForTests();
    Input::Reset();
    fs::current_path(before);
    return result;
}

// Keeps the data folder as a step left it, for the next step to start from.
fs::path KeepState(const fs::path& pWork, const std::string& pName) {
    const fs::path state = pWork / pName;
    fs::remove_all(state);
    fs::copy(pWork / "data", state, fs::copy_options::recursive);
    return state;
}

// The keys that answer the question a dump shows, read as a parent reads the screen.
std::string AnswerFromDump(const fs::path& pDump) {
    std::ifstream in(pDump);
    std::stringstream text;
    text << in.rdbuf();
    const std::string dump = text.str();
    std::smatch first;
    std::smatch second;
    // The pattern cannot cross a newline, so the digit comes from the label's own line, and only
    // when that label is active.
    const std::regex number1(R"re(txtNumber1 active [^\n]*text="(\d)")re");
    const std::regex number2(R"re(txtNumber2 active [^\n]*text="(\d)")re");
    // An empty result means that no question was on screen; the callers assert on it before they
    // extend the script.
    if (!std::regex_search(dump, first, number1) || !std::regex_search(dump, second, number2)) return "";
    // For 3 and 8 the product is 24, which becomes a tap on btnDigit2 and then one on btnDigit4.
    const std::string answer = std::to_string(std::stoi(first[1]) * std::stoi(second[1]));
    std::string taps;
    for (char digit : answer) taps += std::string("tap @btnDigit") + digit + "\n";
    return taps;
}
}  // namespace

// A parent's tour at three screen shapes: the padlock, the gate answered from
// the question on screen, the dashboard, Japanese then Thai, home again, a kid
// added from the widget behind the gate, and the arrows between the kids.
TEST(ParentTour, GateDashboardLanguagesNewKidAndSwitch) {
    const char* keep = std::getenv("TESSARY_TOUR_DIR");
    HeadlessFileSystem folder;
    const fs::path work = keep ? fs::path(keep) : folder.PersistentDataPath();
    fs::create_directories(work);
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1600, 900}, {1024, 768}, {2400, 1080}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        // Each step starts from what the one before left in the data folder; a step
        // that answers the gate first looks at the question with a short run of its own
        // (replays repeat, so the same question comes again).
        const std::string openGate = "wait 0.5\nscreenshot " + size + "-1-home.png\ntap @btnParents\nwait 1\nscreenshot " + size +
                                     "-2-gate.png\ndump gate1.txt\n";
        ASSERT_EQ(Play(work, openGate, width, height), 0) << size;
        const std::string answer1 = AnswerFromDump(work / "gate1.txt");
        ASSERT_FALSE(answer1.empty()) << size;
        const std::string languages = openGate + answer1 + "wait 2.5\nscreenshot " + size +
                                      "-3-dashboard.png\ntap @btn_settings\nwait 1\ntap @btnLanguage_ja\nwait 0.5\nscreenshot " + size +
                                      "-4-settings-ja.png\ntap @btnLanguage_th\nwait 0.5\nscreenshot " + size +
                                      "-5-settings-th.png\nkey Escape\nwait 1\nkey Escape\nwait 1.5\nscreenshot " + size + "-6-home-th.png\n";
        ASSERT_EQ(Play(work, languages, width, height), 0) << size;
        const fs::path inThai = KeepState(work, "state-th");

        const std::string openWidgetGate = "wait 0.5\ntap @btnAddKidWidget\nwait 1\ndump gate2.txt\n";
        ASSERT_EQ(Play(work, openWidgetGate, width, height, inThai), 0) << size;
        const std::string answer2 = AnswerFromDump(work / "gate2.txt");
        ASSERT_FALSE(answer2.empty()) << size;
        // On the widest screen the new kid has an Arabic name, drawn right to left.
        const std::string name = width == 2400 ? "سارة" : "Noé";
        const std::string newKid = openWidgetGate + answer2 + "wait 2\ntype " + name + "\nwait 0.3\nscreenshot " + size +
                                   "-7-editor.png\ntap @btnSaveKid\nwait 1.5\nscreenshot " + size +
                                   "-8-home-new-kid.png\ntap @btnKidRight\nwait 1\nscreenshot " + size + "-9-home-first-kid.png\ndump home.txt\n";
        ASSERT_EQ(Play(work, newKid, width, height, inThai), 0) << size;

        for (int shot = 1; shot <= 9; ++shot) {
            bool found = false;
            for (const auto& entry : fs::directory_iterator(work)) {
                found = found || entry.path().filename().string().rfind(size + "-" + std::to_string(shot) + "-", 0) == 0;
            }
            EXPECT_TRUE(found) << size << " screenshot " << shot;
        }
        auto saved = FileManager::DeserializeData<UserData>(work / "data" / "DataFile.xml");
        ASSERT_TRUE(saved && saved->currentKid) << size;
        EXPECT_EQ(saved->kids.size(), 2u) << size;
        EXPECT_EQ(saved->currentLanguage.value_or(""), "th") << size;
        // Back on the first kid, with their drawing.
        ASSERT_TRUE(saved->currentKid->state) << size;
        EXPECT_EQ(saved->currentKid->state->LibertyList.size(), 1u) << size;
        std::ifstream home(work / "home.txt");
        std::stringstream tree;
        tree << home.rdbuf();
        EXPECT_NE(tree.str().find("DrawingItem active"), std::string::npos) << size;
    }
}
