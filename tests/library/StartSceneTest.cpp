/*
 * Runs the start scene frame by frame on a virtual clock and checks when the intro gives way to
 * the loading screen and when the main scene is asked for. The fixture's frame loop notes the
 * first frame at which each happens, and the tests compare these frame numbers, not real time.
 * Account, request, scene and input state is global, so it is reset around each run. Tests with a
 * local server set its address in the environment and reload the settings before the scene starts,
 * and undo both at the end. The last test runs the whole program from a script and reads the files
 * it leaves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "account/FileManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/UserData.h"
#include "app/StartScene.h"
#include "app/TessaryApp.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/Time.h"
#include "library/LoadingScreenController.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlResources.h"
#include "UnhelpfulServer.h"
#include "../LoopbackServer.h"
#include "account/KidData.h"
#include "account/KidState.h"
#include "app/MainScene.h"
#include "library/ControllerMenu.h"
#include "library/MenuAccueuil.h"
#include <nlohmann/json.hpp>
#include <atomic>
#include <thread>
#include "account/AppSettings.h"
#include "account/RequestManager.h"

namespace fs = std::filesystem;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The start scene on the headless backend, frame by frame on the virtual
// clock, noting the frame at which the video ended and the main scene was asked for.
class StartSceneTest : public ::testing::Test {
protected:
    HeadlessPlatform platform;
    std::unique_ptr<Scene> scene;
    std::vector<std::string> lstEvents;
    int frame = 0;
    // Both frame numbers stay -1 until the event is seen, and then keep the first frame at which
    // it was.
    int videoEndedAt = -1;
    int mainAskedAt = -1;

    StartSceneTest() {
        AccountManager::ResetForTests();
        SceneManager::ResetForTests();
        // The listener holds this fixture's address, so the destructor has to replace it before
        // the fixture is gone. Screen views are left out; only other events are kept.
        GoogleAnalyticsSingleton::Instance().SetListener([this](bool pIsScreen, const std::string& pName) {
            if (!pIsScreen) lstEvents.push_back(pName);
        });
    }
    ~StartSceneTest() override {
        // The scene goes first, while the listener and the global managers it may still use are as
        // the test left them.
        scene.reset();
        GoogleAnalyticsSingleton::Instance().SetListener({});
        SceneManager::ResetForTests();
        AccountManager::ResetForTests();
        Input::Reset();
    }

    void Start() {
        Screen::width = 1600;
        Screen::height = 900;
        scene = std::make_unique<Scene>("start", platform.Services().clock.get());
        BuildStartScene(*scene);
        Frames(1);
    }

    // Needs a built start scene: the lookup is dereferenced unchecked, so calling it before
    // Start() would crash.
    LoadingScreenController& Controller() { return *scene->Find("Canvas")->GetComponent<LoadingScreenController>(); }

    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) {
            platform.Clock().Advance(kFrame);
            scene->RunFrame();
            ++frame;
            // Looked at after the frame has run, so the number is that of the frame in which the
            // change happened. The request for the main scene is only noted, not carried out, so
            // the start scene keeps running.
            if (videoEndedAt < 0 && !Controller().IsPlayingVideo()) videoEndedAt = frame;
            if (mainAskedAt < 0 && SceneManager::PendingRequest() == std::optional<std::string>("main")) mainAskedAt = frame;
        }
    }
    // The added half rounds to the nearest frame: 1.5 s gives 90.5, cut to 90 frames. Without it a
    // quotient just under a whole number would lose a frame.
    void Wait(double pSeconds) { Frames(static_cast<int>(pSeconds / kFrame + 0.5)); }

    int Count(const std::string& pEvent) const { return static_cast<int>(std::count(lstEvents.begin(), lstEvents.end(), pEvent)); }

    // The loading screen, two frames, then half a second: 32 frames after the video's end.
    void ExpectMainHalfASecondAfterTheVideo() {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GE(videoEndedAt, 0);
        ASSERT_GE(mainAskedAt, 0) << "the main scene was never asked for";
        // One frame either way is allowed: a video that ended at frame 61 needs the request at
        // frame 92, 93 or 94.
        EXPECT_NEAR(mainAskedAt - videoEndedAt, 2 + 30, 1);
        EXPECT_EQ(Count("AppOpened"), 1);
        EXPECT_TRUE(AccountManager::Instance().forceUserUpdate);
        EXPECT_TRUE(scene->Find("loadingScene") != nullptr);
    }
};
}  // namespace

TEST_F(StartSceneTest, WithoutNetworkTheIntroPlaysToItsEndAndTheMainSceneFollowsHalfASecondLater) {
    platform.Network().reachable = false;
    Start();
    Wait(1.5);
    ASSERT_TRUE(Controller().IsPlayingVideo());
    EXPECT_TRUE(scene->Find("imgVideo") != nullptr);
    EXPECT_EQ(scene->Find("loadingScene"), nullptr);
    EXPECT_EQ(Count("AppOpened"), 0);
    Wait(4);
    // The intro lasts about three seconds.
    EXPECT_NEAR(videoEndedAt * kFrame, 3.0, 0.15);
    EXPECT_EQ(scene->Find("imgVideo"), nullptr);
    ExpectMainHalfASecondAfterTheVideo();
}

TEST_F(StartSceneTest, AnyTouchClickOrKeyDuringTheVideoEndsItAtOnce) {
    const std::vector<std::pair<std::string, std::function<void()>>> presses = {
        {"finger", [] { Input::FeedFingerDown(0, {400, 300}); }},
        {"mouse", [] {
             Input::FeedMouseMove({400, 300});
             Input::FeedMouseButton(true);
         }},
        {"key", [] { Input::FeedKey(KeyCode::Space, true); }},
    };
    for (const auto& [name, press] : presses) {
        SCOPED_TRACE(name);
        Start();
        // One fixture serves all three rounds, so the notes are cleared by hand. Start() has
        // already run a frame by now, which does no harm because only the distance between the two
        // events is compared.
        frame = 0;
        videoEndedAt = mainAskedAt = -1;
        lstEvents.clear();
        Wait(1);
        ASSERT_TRUE(Controller().IsPlayingVideo());
        press();
        // The press must take effect in the very next frame: 60 frames of waiting, then the end at
        // frame 61.
        Frames(1);
        EXPECT_FALSE(Controller().IsPlayingVideo());
        EXPECT_EQ(videoEndedAt, frame);
        // Lets go of the button or key, so that it is not still held when the next round's video
        // starts.
        Input::Reset();
        Wait(1);
        ExpectMainHalfASecondAfterTheVideo();
        // A request left pending would be noted in the next round's first counted frame, and the
        // flag is lowered so that each round has to raise it again.
        SceneManager::ResetForTests();
        AccountManager::Instance().forceUserUpdate = false;
    }
}

TEST_F(StartSceneTest, AMissingOrDamagedVideoIsLoggedAndSkipped) {
    const fs::path assets = platform.DataFolder() / "assets";
    fs::create_directories(assets);
    std::ifstream real(fs::path(TESSARY_SOURCE_ASSETS) / "videoIntro.mp4", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(real), {}};
    // Also guards the sizes below: with fewer than 4000 bytes, the subtraction for the spoilt file
    // would wrap round to a huge length.
    ASSERT_GT(bytes.size(), 10000u);
    // Empty content means that no file is written at all. The last entry keeps the real length: of
    // 10500 bytes, the first 4000 would stay and 6500 be overwritten.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"missing", ""},
        {"not a video", "this is no video at all, only words"},
        {"cut after its start", bytes.substr(0, 2000)},
        {"header kept, pictures spoilt", bytes.substr(0, 4000) + std::string(bytes.size() - 4000, '\x55')},
    };
    // Replaced before the first scene is built, so that every round looks for its video in the
    // test's own folder.
    platform.Services().resources = std::make_unique<SdlResources>(assets);
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        fs::remove(assets / "videoIntro.mp4");
        // The stream is a temporary, so the file is complete and closed before Start() reads it.
        if (!content.empty()) std::ofstream(assets / "videoIntro.mp4", std::ios::binary) << content;
        // A new capture for each file, so an earlier round's message cannot pass for this one's.
        LogCapture log;
        // Cleared before Start() here, because an unplayable video may be over in the very first
        // frame, which must be counted.
        frame = 0;
        videoEndedAt = mainAskedAt = -1;
        lstEvents.clear();
        Start();
        Wait(1);
        EXPECT_TRUE(log.Contains("Video: cannot play")) << "nothing said about the video";
        ExpectMainHalfASecondAfterTheVideo();
        // The distance check alone would pass if the broken video held things up first; this
        // bounds the whole start to 34 frames.
        EXPECT_LE(mainAskedAt, 2 + 30 + 2);
        SceneManager::ResetForTests();
    }
}

TEST_F(StartSceneTest, ThePlayersEndAndVideoDidStopStartTheRestOnlyOnce) {
    Start();
    Wait(0.5);
    // Two calls within the same frame, then a third once the main scene has long been asked for:
    // neither repeat may send a second event or restart the wait.
    Controller().videoDidStop();
    Controller().videoDidStop();
    Wait(4);
    Controller().videoDidStop();
    Wait(1);
    EXPECT_EQ(Count("AppOpened"), 1);
    ASSERT_GE(mainAskedAt, 0);
    // The start frame, 30 frames of video and about 32 of loading make 63 frames, or 1.05 s,
    // inside the tolerance.
    EXPECT_NEAR(mainAskedAt * kFrame, 0.5 + 0.5, 0.1);
}

// No hard cut: the loading screen comes in over the video's last picture.
TEST_F(StartSceneTest, TheLoadingScreenFadesInOverTheVideosLastPicture) {
    platform.Network().reachable = false;
    Start();
    Wait(1);
    Controller().videoDidStop();
    Frames(1);
    const Object* loading = scene->Find("loadingScene");
    ASSERT_NE(loading, nullptr);
    const CanvasGroup* group = loading->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The bounds are wide on purpose of the checks: nearly clear after one frame, partly there
    // after 12 more, and full by half a second, whatever the exact curve. The video's picture must
    // stay until it is covered.
    EXPECT_LT(group->alpha, 0.2f);
    EXPECT_NE(scene->Find("imgVideo"), nullptr);
    Wait(0.2);
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 0.8f);
    Wait(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(scene->Find("imgVideo"), nullptr);
}

// A family's start with the server out of reach: home follows the loading
// screen all the same, on the virtual clock, whatever the connection does.
TEST_F(StartSceneTest, ALoggedInStartReachesHomeWithinTwoSecondsWhateverTheServerDoes) {
    using Behaviour = UnhelpfulServer::Behaviour;
    const std::vector<std::pair<std::string, Behaviour>> servers{
        {"refuses", Behaviour::Refuses}, {"drops", Behaviour::Drops}, {"never answers", Behaviour::NeverAnswers}};
    for (const auto& [name, behaviour] : servers) {
        SCOPED_TRACE(name);
        UnhelpfulServer server(behaviour);
        // The order matters: the address goes into the environment, the settings read it, and only
        // then are the managers made anew and the account logged in, all before the scene starts.
        setenv("TESSARY_SERVER_PROD", server.Origin().c_str(), 1);
        AppSettings::ReloadDeploymentSettings();
        RequestManager::ResetForTests();
        AccountManager::ResetForTests();
        AccountManager::Instance().InitializeAccount("parent@example.org", "session-token");
        frame = 0;
        videoEndedAt = mainAskedAt = -1;
        lstEvents.clear();
        Start();
        // The child taps the intro away at once.
        Input::FeedKey(KeyCode::Space, true);
        Frames(1);
        Input::Reset();
        Wait(2.5);
        ASSERT_GE(mainAskedAt, 0) << "home never came";
        EXPECT_LE(mainAskedAt * kFrame, 2.0);
        EXPECT_EQ(Count("AppOpened"), 1);
        // The fetch was really asked for (a refused port sees no connection).
        if (behaviour != Behaviour::Refuses) EXPECT_GE(server.Connections(), 1);
        // The scene and the request manager are done with before the server object closes its port
        // at the end of the round.
        scene.reset();
        RequestManager::ResetForTests();
        SceneManager::ResetForTests();
        unsetenv("TESSARY_SERVER_PROD");
        AppSettings::ReloadDeploymentSettings();
    }
}

// An answer that comes after home is there merges in: the start scene that
// asked is gone (its callback must not reach it) and home shows the drawing
// another device made.
TEST_F(StartSceneTest, AFetchAnsweredAfterHomeIsThereBringsItsDrawingsToHome) {
    // An 8 by 6 grid has 48 cells and the record 96 entries, two a cell: the first ten are 1,0,0
    // and the other 86 are 1,1,1.
    const std::string drawing = "0|8|6" + [] {
        std::string cells;
        for (int i = 0; i < 96; ++i) cells += i < 10 ? "|1,0,0" : "|1,1,1";
        return cells;
    }();
    KidState state;
    state.LibertyList = {drawing};
    const std::string stateText = FileManager::SerializeDataToString(state).value_or("");
    // Holds the answer back: the handler on the server's thread polls this flag until the test
    // sets it from its own thread.
    std::atomic<bool> release{false};
    httplib::Server server;
    server.Get("/api/fetch", [&](const httplib::Request&, httplib::Response& pResponse) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const nlohmann::json kid{{"id", "kid-7"}, {"firstName", "Kid"}, {"state", stateText}};
        pResponse.set_content(nlohmann::json{{"user", {{"email", "parent@example.org"}, {"locale", "en"}}}, {"kids", {kid}}}.dump(),
                              "application/json");
    });
    std::thread thread;
    const int port = StartOnLoopback(server, thread);
    setenv("TESSARY_SERVER_PROD", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    AppSettings::ReloadDeploymentSettings();
    RequestManager::ResetForTests();
    AccountManager::Instance().InitializeAccount("parent@example.org", "session-token");
    // A family in step with its server: nothing of the kid's waits to be sent.
    for (const auto& kid : AccountManager::Instance().ListKids(true)) {
        // The same id as in the server's answer, so that both speak of one kid.
        kid->id = "kid-7";
        kid->SetFlagUpdate(KidFlagUpdate::STATE_NONE);
    }
    Start();
    Controller().videoDidStop();
    Wait(2);
    ASSERT_GE(mainAskedAt, 0);
    EXPECT_LE(mainAskedAt * kFrame, 2.0);
    // What the scene manager does: the main scene replaces the start scene.
    scene = std::make_unique<Scene>("main", platform.Services().clock.get());
    BuildMainScene(*scene);
    ControllerMenu& menus = *scene->Find("canvasMenus")->GetComponent<ControllerMenu>();
    // Reads the row afresh at each call, so the same check serves before and after the answer.
    const auto homeRecords = [&menus] { return menus.menuAccueuil->ShownRecords(*menus.menuAccueuil->LibertyContentParent); };
    for (int i = 0; i < 5; ++i) {
        platform.Clock().Advance(kFrame);
        scene->RunFrame();
    }
    EXPECT_TRUE(homeRecords().empty());
    // Home's write-back at load marks the kid changed, which would hold the
    // answer until the next chain; taken as sent here, so the fetch alone is seen.
    for (const auto& kid : AccountManager::Instance().ListKids(true)) kid->SetFlagUpdate(KidFlagUpdate::STATE_NONE);
    release = true;
    // The answer crosses real threads, so real time has to pass as well as virtual time. Each
    // round sleeps at least 1 ms, which gives the answer 3 s or more before the test gives up.
    for (int i = 0; i < 3000 && homeRecords().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        platform.Clock().Advance(kFrame);
        scene->RunFrame();
    }
    EXPECT_EQ(homeRecords(), std::vector<std::string>{drawing});
    // The handler refers to this test's local variables, so the server is stopped and its thread
    // joined before they go out of scope.
    scene.reset();
    RequestManager::ResetForTests();
    server.stop();
    thread.join();
    unsetenv("TESSARY_SERVER_PROD");
    AppSettings::ReloadDeploymentSettings();
}

namespace {
// The whole program, headless, opening on the intro like a real start.
int RunApp(const fs::path& pData, const std::string& pScript) {
    // The script lies beside the data folder, not in it, and is closed before the program opens
    // it.
    const fs::path script = pData.parent_path() / "start.txt";
    std::ofstream(script) << pScript;
    AppOptions options;
    options.headless = true;
    options.intro = true;
    options.replay = script;
    options.dataFolder = pData;
    return TessaryApp(options).Run();
}

// Looks at every fourth pixel both ways, so 1600 by 900 gives 400 * 225 = 90000 samples. An
// unreadable picture gives -1, which fails the caller's lower bound.
int ColouredPixels(const fs::path& pPicture) {
    const auto picture = SdlResources(pPicture.parent_path()).LoadPicture(pPicture.stem().string(), 0);
    if (!picture) return -1;
    int count = 0;
    for (int y = 0; y < picture->Height(); y += 4) {
        for (int x = 0; x < picture->Width(); x += 4) {
            const Color pixel = picture->GetPixel(x, y);
            // Colour is the gap between the strongest and weakest channel: (0.9, 0.5, 0.4) has 0.5
            // and counts, while any grey, black or white has 0 and does not.
            count += std::max({pixel.r, pixel.g, pixel.b}) - std::min({pixel.r, pixel.g, pixel.b}) > 0.3f;
        }
    }
    return count;
}
}  // namespace

TEST(StartAppTest, TheAppOpensOnTheIntroThenTheHomeScreenAndCountsEveryStart) {
    HeadlessPlatform folders;
    AccountManager::ResetForTests();
    const fs::path data = folders.DataFolder() / "data";
    const fs::path shot = folders.DataFolder() / "intro.png";
    const fs::path dump = folders.DataFolder() / "tree.txt";
    ASSERT_EQ(RunApp(data, "wait 1.5\nscreenshot " + shot.string() + "\nwait 3\ndump " + dump.string() + "\n"), 0);
    EXPECT_GT(ColouredPixels(shot), 500) << "no picture of the intro";
    std::ifstream tree(dump);
    std::string first;
    std::getline(tree, first);
    EXPECT_EQ(first.rfind("scene main ", 0), 0u) << first;

    // Reads the saved file again at each call, since each run of the program writes it; -1 stands
    // for a file that cannot be read.
    auto launches = [&] {
        const auto saved = FileManager::DeserializeData<UserData>(data / "DataFile.xml");
        return saved ? saved->launchCount : -1;
    };
    const int before = launches();
    ASSERT_GE(before, 1);
    for (int start = 1; start <= 2; ++start) {
        // Drops the account held in memory, so that the next run has to take its count from the
        // file as a new process would.
        AccountManager::ResetForTests();
        ASSERT_EQ(RunApp(data, "tap 0.5,0.5\nwait 1\n"), 0);
        EXPECT_EQ(launches(), before + start);
    }
    AccountManager::ResetForTests();
}
