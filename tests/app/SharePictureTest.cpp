// A picture for the family, through the real screens on the headless backend
// against a real tessary-server on 127.0.0.1: the manage screen's share
// button, the gate, the link on the headless clipboard, opened with a plain
// GET; every failure the parent must act on shown in plain words; and the
// dashboard's list, whose withdraw button ends the link.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "../parents/ParentAreaFixture.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "account/AppSettings.h"
#include "account/Base64.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "library/DrawingSharePanel.h"
#include "parents/ContentMenuSharedPictures.h"
#include "platform/sdl/PictureEncoder.h"
#include "services/TranslatedText.h"

namespace {

using Stage = DrawingSharePanel::Stage;

// One app and one server per test, each test run once per store name. The tests call StartServer
// before Start and LogInForReal, because the login posts to that server and the app's settings
// must already hold its address; GivenDrawings comes before OpenManageScreen, which opens the
// first drawing of the home row.
class SharePictureTest : public ParentAreaTest, public ::testing::WithParamInterface<std::string> {
protected:
    // A skip here keeps the test body from running, while the destructor still runs. With any
    // parameter other than "postgresql" the cluster stays null, and StartServer then leaves the
    // database option at its default.
    void SetUp() override {
        if (GetParam() == "postgresql") {
            if (PostgresCluster::BinaryFolder().empty()) GTEST_SKIP() << "PostgreSQL is not installed";
            cluster = std::make_unique<PostgresCluster>();
        }
        setenv("TESSARY_API_KEY", ServerProcess::kApiKey, 1);
    }

    // The scene belongs to the base class and would otherwise outlive this class's server and
    // cluster, so it is dropped first. The settings are reloaded after the variables are unset,
    // else the next test in this process would start with the address of a server that has ended.
    ~SharePictureTest() override {
        scene.reset();
        unsetenv("TESSARY_SERVER_PROD");
        unsetenv("TESSARY_API_KEY");
        AppSettings::ReloadDeploymentSettings();
    }

    // May be called again within a test, as the table of failures does with new arguments per
    // case. On PostgreSQL each of those servers gets the URL of the same cluster.
    void StartServer(std::vector<std::string> pArguments = {}) {
        ServerProcess::Options options;
        if (cluster) options.database = cluster->Url();
        options.arguments = std::move(pArguments);
        server = std::make_unique<ServerProcess>(options);
        // The variable is set before the reload, which is what makes the app take up the new
        // server's address.
        setenv("TESSARY_SERVER_PROD", server->Origin().c_str(), 1);
        AppSettings::ReloadDeploymentSettings();
    }

    // A real session of the server, kept as the login page keeps it.
    void LogInForReal(const std::string& pEmail) {
        // Posts the login request directly instead of filling in the form, then hands the token
        // from the answer to the account manager. The helper returns void because GoogleTest's
        // ASSERT macros need that.
        auto client = server->Client();
        const nlohmann::json body{{"apiKey", ServerProcess::kApiKey},
                                  {"user", {{"email", pEmail}, {"locale", "en"}, {"password", "crayons"}}},
                                  {"device", {{"vendorId", ""}, {"platform", "android"}, {"version", "Linux"}, {"product", "PC"}}}};
        const auto answer = client.Post("/api/enter", body.dump(), "application/json");
        ASSERT_TRUE(answer && answer->status == 200);
        AccountManager::Instance().InitializeAccount(pEmail, nlohmann::json::parse(answer->body).at("token").get<std::string>());
        AccountManager::Instance().SaveUserData();
    }

    // Frames with real time between them, for the server to answer.
    bool RunUntil(const std::function<bool()>& pDone, int pFrames = 3000) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // default 3000 frames give the server at least 6 seconds of real time, 2 ms per frame.
        for (int i = 0; i < pFrames && !pDone(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Tested once more, so that a condition met by the very last frame still counts.
        return pDone();
    }

    DrawingSharePanel& Panel() { return *Manage().sharePanel; }

    void OpenManageScreen() {
        // Needs at least one drawing in the free row: at(0) throws on an empty one.
        MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(0)->OnClick();
        Wait(0.5);
    }

    // The share button, the gate's right answer, and the answer of the server.
    void ShareThroughTheGate() {
        // Returns once the panel has reached either end, Done or Failed; which of the two was
        // right is left to the caller, so that the success and failure tests can share these
        // steps.
        Tap(Named("btnShareLink"));
        Wait(0.6);
        ASSERT_TRUE(Gate().IsShown());
        EXPECT_EQ(Panel().CurrentStage(), Stage::Closed) << "nothing leaves before the gate";
        AnswerGate();
        // Waiting for Failed as well ends the wait as soon as a refusal arrives, instead of
        // running through the remaining frames.
        ASSERT_TRUE(RunUntil([&] { return Panel().CurrentStage() == Stage::Done || Panel().CurrentStage() == Stage::Failed; }));
        // The gate has gone by the time a parent reads the panel.
        Wait(1.0);
        EXPECT_FALSE(Gate().IsShown());
    }

    // A status of 0 means that no HTTP answer came at all, as distinct from an error status sent
    // by the server.
    struct Got {
        int status = 0;
        std::string body;
        std::string type;
    };
    Got Get(const std::string& pUrl) {
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // link begins with the server's origin. The client wants just the path, hence the cut
        // below: origin + "/s/x" is asked for as "/s/x".
        EXPECT_EQ(pUrl.rfind(server->Origin(), 0), 0u) << pUrl;
        auto client = server->Client();
        const auto answer = client.Get(pUrl.substr(server->Origin().size()).c_str());
        if (!answer) return {};
        return {answer->status, answer->body, answer->get_header_value("Content-Type")};
    }

    // The page names its picture by a path on the same server, so the origin is put in front. A
    // page without a picture gives an empty string, which the prefix check in Get reports.
    static std::string ImageUrlOf(const std::string& pOrigin, const std::string& pPage) {
        std::smatch match;
        if (!std::regex_search(pPage, match, std::regex(R"re(<img src="([^"]+)")re"))) return "";
        return pOrigin + match[1].str();
    }

    // Reads the file unchanged, line end included, which is why the test compares it with the link
    // plus "\n". A file that can't be opened reads as empty.
    std::string ClipboardFile() {
        std::ifstream in(platform.ShareSheet().File());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before the server so that it is destroyed after it: the server process ends while
    // its database is still there.
    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<ServerProcess> server;
};
// The store's name doubles as the suffix of the test's name, so a new value may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, SharePictureTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& pInfo) { return pInfo.param; });

TEST_P(SharePictureTest, TheGateThenALinkOnTheClipboardThatOpensWithoutLogin) {
    StartServer();
    GivenDrawings({Record48(0, 30)});
    Start();
    LogInForReal("share-flow@example.org");
    OpenManageScreen();

    ShareThroughTheGate();
    ASSERT_EQ(Panel().CurrentStage(), Stage::Done) << Panel().MessageKey();
    EXPECT_EQ(Panel().MessageKey(), "share_copied");
    ASSERT_TRUE(Panel().Link());
    const std::string link = *Panel().Link();
    // The dots of the origin are escaped so that they match only dots; the pattern must cover the
    // whole link, so anything after the 43 characters fails too.
    EXPECT_TRUE(std::regex_match(link, std::regex(std::regex_replace(server->Origin(), std::regex(R"([.])"), R"(\.)") +
                                                  "/s/[A-Za-z0-9_-]{43}")))
        << link;
    EXPECT_EQ(platform.ShareSheet().lstShared, std::vector<std::string>{link});
    EXPECT_EQ(ClipboardFile(), link + "\n");
    EXPECT_EQ(Named("lblShareLink").GetComponent<Label>()->text, link) << "the parent can read the link too";
    EXPECT_EQ(CountEvent("ShareDrawing"), 1);

    // Anyone holding the link sees the picture: the drawing as the manage screen shows it.
    const Got page = Get(link);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.type, "text/html; charset=utf-8");
    const Got picture = Get(ImageUrlOf(server->Origin(), page.body));
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.type, "image/jpeg");
    // Decoding the bytes shows that they really are a JPEG, which the content type alone would not
    // prove.
    const auto texture = PictureEncoder::DecodeJpeg(std::vector<std::uint8_t>(picture.body.begin(), picture.body.end()));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Height(), DrawingSharePanel::SHARE_HEIGHT);
    EXPECT_GT(texture->Width(), texture->Height()) << "the 8 x 6 grid is wider than high";

    // Share again hands the same link over once more; OK closes the panel.
    Tap(Named("btnShareAgain"));
    // Checked straight after the tap, with no wait for the server: the panel hands over the link
    // it already has.
    EXPECT_EQ(platform.ShareSheet().lstShared.size(), 2u);
    Tap(Named("btnShareClose"));
    EXPECT_EQ(Panel().CurrentStage(), Stage::Closed);
    EXPECT_EQ(scene->Find("panShare"), nullptr);
}

TEST_P(SharePictureTest, AWrongAnswerAtTheGateSendsNothing) {
    StartServer();
    GivenDrawings({Record48(0, 30)});
    Start();
    LogInForReal("wrong-answer@example.org");
    OpenManageScreen();
    Tap(Named("btnShareLink"));
    Wait(0.6);
    const int right = std::stoi(Gate().txtNumber1->text) * std::stoi(Gate().txtNumber2->text);
    // Any product but 99 goes up by one, such as 42 to 43. 99 goes down to 98 instead, since 100
    // would need a third digit.
    AnswerGate(std::to_string(right == 99 ? 98 : right + 1));
    // The condition never holds, so all 200 frames run, at least 0.4 s of real time in which a
    // request sent by mistake could show its effect.
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(Panel().CurrentStage(), Stage::Closed);
    EXPECT_TRUE(platform.ShareSheet().lstShared.empty());
    EXPECT_EQ(CountEvent("ShareDrawing"), 0);
}

// What the parent reads when no link can be made; the clipboard stays as it was.
TEST_P(SharePictureTest, FailuresAreToldInPlainWords) {
    // One row of the table: how the server is started, what state the app is brought into before
    // the last share, and what the parent must then see.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool loggedIn;
        // A token the server never gave (or has dropped).
        bool staleSession;
        // Links made successfully beforehand, to use up a cap of 1 set in the arguments, so that
        // the next share is the one refused.
        int linksBefore;
        bool serverGone;
        bool clipboardRefuses;
        Stage stage;
        const char* message;
    };
    // The last row ends in Done although its message tells of a failure: the server did make the
    // link, and just the copy to the clipboard was refused.
    const std::vector<Case> cases{
        {"not logged in", {}, false, false, 0, false, false, Stage::Failed, "share_notLoggedIn"},
        {"a session the server does not know", {}, true, true, 0, false, false, Stage::Failed, "share_notLoggedIn"},
        {"the server is gone", {}, true, false, 0, true, false, Stage::Failed, "share_offline"},
        {"the account's links are all used", {"--max-shares", "1"}, true, false, 1, false, false, Stage::Failed, "share_quota"},
        {"too many links today", {"--max-shares-per-day", "1"}, true, false, 1, false, false, Stage::Failed, "share_tooMany"},
        {"the picture is over the cap", {"--max-share-bytes", "1024"}, true, false, 0, false, false, Stage::Failed, "share_tooLarge"},
        {"the clipboard refuses", {}, true, false, 0, false, true, Stage::Done, "share_copyFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartServer(c.arguments);
        GivenDrawings({Record48(0, 30)});
        Start();
        // The case's place in the table gives each its own account, as the cases may share one
        // PostgreSQL cluster. The subtraction works because c is a reference into the vector; a
        // copy would have an unrelated address.
        if (c.loggedIn) LogInForReal(std::string("failure-") + std::to_string(&c - cases.data()) + "@example.org");
        if (c.staleSession) AccountManager::Instance().InitializeAccount("stale@example.org", "0123456789abcdef");
        OpenManageScreen();
        for (int i = 0; i < c.linksBefore; ++i) {
            ShareThroughTheGate();
            ASSERT_EQ(Panel().CurrentStage(), Stage::Done);
            Tap(Named("btnShareClose"));
        }
        // Counted after the preparatory links, so that only the last attempt is judged: in the
        // quota case the count is 1 before it and must still be 1 after it.
        const std::size_t shared = platform.ShareSheet().lstShared.size();
        // Stopped only now, because the login before it needed a running server.
        if (c.serverGone) server.reset();
        platform.ShareSheet().refuses = c.clipboardRefuses;
        ShareThroughTheGate();
        EXPECT_EQ(Panel().CurrentStage(), c.stage);
        EXPECT_EQ(Panel().MessageKey(), c.message);
        const Label& message = *Named("lblShareMessage").GetComponent<Label>();
        EXPECT_EQ(message.text, TranslationManager::Instance().Translate(c.message));
        // The check above compares the label with the same lookup, so a missing translation would
        // pass it on both sides; this one catches that.
        EXPECT_NE(message.text, "[Translation not found]");
        EXPECT_EQ(platform.ShareSheet().lstShared.size(), shared);
        // After Done there is a link to hand over again, even if the clipboard refused it the
        // first time; after Failed there is none.
        EXPECT_EQ(scene->Find("btnShareAgain") != nullptr, c.stage == Stage::Done);
        // As after any request, the parent is asked to log in again.
        EXPECT_EQ(AccountManager::Instance().SessionRefused(), c.staleSession);
        Tap(Named("btnShareClose"));
        platform.ShareSheet().refuses = false;
        // Each case starts the app and a server anew, so the scene, the account and the server go
        // here, in that order. The cluster stays for the next case.
        scene.reset();
        AccountManager::ResetForTests();
        server.reset();
    }
}

TEST_P(SharePictureTest, TheDashboardListsTheLinksAndWithdrawsOne) {
    StartServer();
    GivenDrawings({Record48(0, 30)});
    Start();
    LogInForReal("dashboard-list@example.org");
    OpenManageScreen();
    std::vector<std::string> links;
    for (int i = 0; i < 2; ++i) {
        ShareThroughTheGate();
        ASSERT_TRUE(Panel().Link());
        links.push_back(*Panel().Link());
        Tap(Named("btnShareClose"));
    }
    Controller().ShowDrawingList();
    Wait(0.5);
    OpenDashboard();
    Tap(Named("btnSharedPictures"));
    auto& page = *scene->Find("menuSharedPictures")->GetComponent<ContentMenuSharedPictures>();
    // The list alone is not enough to wait for, as the rows' pictures are checked below; the
    // second row's picture is awaited with it.
    ASSERT_TRUE(RunUntil([&] { return page.Links().size() == 2 && page.tabRows[1].imgPicture->sprite != nullptr; }))
        << page.StatusKey();
    // The newest first, each with its picture and its time left.
    EXPECT_EQ(page.Links()[0].url, links[1]);
    EXPECT_EQ(page.Links()[1].url, links[0]);
    EXPECT_TRUE(page.tabRows[0].root->ActiveInHierarchy());
    // Two links fill rows 0 and 1, so the third row must be switched off.
    EXPECT_FALSE(page.tabRows[2].root->ActiveSelf());
    EXPECT_EQ(page.tabRows[0].lblTimeLeft->LblText()->text, "Days left: 30");
    ASSERT_TRUE(page.tabRows[0].imgPicture->sprite && page.tabRows[0].imgPicture->sprite->texture);
    EXPECT_EQ(page.tabRows[0].imgPicture->sprite->texture->Height(), DrawingSharePanel::SHARE_HEIGHT);

    Tap(*page.tabRows[0].btnWithdraw);
    ASSERT_TRUE(RunUntil([&] { return page.StatusKey() == "share_withdrawn"; })) << page.StatusKey();
    // Row 0 held the newer link, links[1]. With it gone, the older one moves up and the second row
    // is switched off.
    ASSERT_EQ(page.Links().size(), 1u);
    EXPECT_EQ(page.Links()[0].url, links[0]);
    EXPECT_FALSE(page.tabRows[1].root->ActiveSelf());
    EXPECT_EQ(Get(links[1]).status, 404) << "the withdrawn link no longer opens";
    EXPECT_EQ(Get(links[0]).status, 200);
    EXPECT_EQ(CountEvent("Dashboard_SharedPictureWithdrawn"), 1);
    // The list went out with the session token in its query: it stays out of the log.
    const std::string token = AccountManager::Instance().TokenAccount().value_or("");
    // An empty token would be found in any text, and the loop below would then fail on each line
    // for the wrong reason.
    ASSERT_FALSE(token.empty());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

// More links than a page holds: the arrows page through them, the newest first.
TEST_P(SharePictureTest, TheDashboardPagesThroughManyLinks) {
    // The links are posted straight to the server, as seven trips through the gate would add
    // nothing to what is tested here: the order and the paging.
    StartServer();
    GivenDrawings({Record48(0, 30)});
    Start();
    LogInForReal("many-links@example.org");
    const std::string token = AccountManager::Instance().TokenAccount().value_or("");
    Texture picture(40, 30);
    const auto jpeg = PictureEncoder::EncodeJpeg(picture, PictureEncoder::DefaultJpegQuality);
    std::vector<std::string> madeNewestFirst;
    for (int i = 0; i < 7; ++i) {
        auto client = server->Client();
        const nlohmann::json body{{"token", token}, {"picture", Base64::Encode(std::string(jpeg.begin(), jpeg.end()))}};
        const auto answer = client.Post("/api/shares", body.dump(), "application/json");
        ASSERT_TRUE(answer && answer->status == 200);
        // Each new id goes in at the front: after a, b and c the list reads c, b, a, the order the
        // dashboard must show.
        madeNewestFirst.insert(madeNewestFirst.begin(), nlohmann::json::parse(answer->body)["share"]["id"].get<std::string>());
    }
    OpenDashboard();
    Tap(Named("btnSharedPictures"));
    auto& page = *scene->Find("menuSharedPictures")->GetComponent<ContentMenuSharedPictures>();
    ASSERT_TRUE(RunUntil([&] { return page.Links().size() == 7; })) << page.StatusKey();
    // The page has slid in by the time a parent taps its arrows.
    Wait(0.6);
    std::vector<std::string> listed;
    for (const auto& link : page.Links()) listed.push_back(link.id);
    EXPECT_EQ(listed, madeNewestFirst);
    // Counts rows by their own switch, whatever the state of the objects above them.
    const auto shownRows = [&] {
        int shown = 0;
        for (const auto& row : page.tabRows) shown += row.root->ActiveSelf() ? 1 : 0;
        return shown;
    };
    // Seven links make a page of five and one of two, so at first only the arrow to older links
    // shows.
    EXPECT_EQ(shownRows(), 5);
    EXPECT_FALSE(page.btnNewer->ActiveSelf());
    ASSERT_TRUE(page.btnOlder->ActiveSelf());
    Tap(*page.btnOlder);
    EXPECT_EQ(shownRows(), 2);
    EXPECT_TRUE(page.btnNewer->ActiveSelf());
    EXPECT_FALSE(page.btnOlder->ActiveSelf());
    // Withdrawing the last one of a page goes back to the page before.
    Tap(*page.tabRows[1].btnWithdraw);
    // The wait lets the list shrink before the next tap: six links leave one on the second page,
    // now in row 0. Withdrawing that one leaves five, which fit on one page, so both arrows go.
    ASSERT_TRUE(RunUntil([&] { return page.Links().size() == 6; }));
    Tap(*page.tabRows[0].btnWithdraw);
    ASSERT_TRUE(RunUntil([&] { return page.Links().size() == 5; }));
    EXPECT_EQ(shownRows(), 5);
    EXPECT_FALSE(page.btnNewer->ActiveSelf());
    EXPECT_FALSE(page.btnOlder->ActiveSelf());
    const std::vector<std::string> left(madeNewestFirst.begin(), madeNewestFirst.begin() + 5);
    listed.clear();
    for (const auto& link : page.Links()) listed.push_back(link.id);
    EXPECT_EQ(listed, left) << "the two oldest were withdrawn";
}

// Needs no server, as the text is worked out from two given times: the link's end and the present
// moment.
TEST(ShareTimeLeftTest, DaysLeftCountOnTheServersClock) {
    TranslationManager::ResetForTests();
    HeadlessPlatform platform;
    struct Case {
        std::int64_t left;
        const char* text;
    };
    // A started day counts as a whole one while at least a day remains: 29 days and 1 second read
    // as 30, exactly 86400 seconds as 1. From 86399 seconds down, the text says that the link ends
    // today.
    for (const Case& c : std::vector<Case>{{30 * 86400, "Days left: 30"},
                                           {29 * 86400 + 1, "Days left: 30"},
                                           {86400, "Days left: 1"},
                                           {86399, "The link ends today"},
                                           {1, "The link ends today"}}) {
        // The present is a fixed number passed in, so the result doesn't depend on the clock of
        // the machine running the test.
        EXPECT_EQ(ContentMenuSharedPictures::TimeLeftText(1'800'000'000 + c.left, 1'800'000'000), c.text) << c.left;
    }
    TranslationManager::ResetForTests();
}

}  // namespace
