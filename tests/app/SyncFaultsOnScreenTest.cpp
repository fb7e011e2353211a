#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "PostgresCluster.h"
#include "SelfSignedCertificate.h"
#include "ServerProcess.h"
#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/KidLibrary.h"
#include "account/RequestManager.h"
#include "account/RequestQueue.h"
#include "account/TaskManager.h"
#include "app/MainScene.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/Triangle.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ScreenArea.h"
#include "engine/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "library/ControllerMenu.h"
#include "library/MenuAccueuil.h"
#include "parents/ContentMenuLoginAndKids.h"
#include "parents/DashboardController.h"
#include "parents/MenuEquation.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"

class SyncFaultsOnScreenTest;

// The faults a family met where the screens matter, each a case of one table
// through the real app (its main scene on the headless backend, fed taps) on
// a real tessary-server on 127.0.0.1, with a data folder per device. What the
// sync does below the screens is SyncFaultsTest's.
namespace {
namespace fs = std::filesystem;

constexpr const char* kFamily = "screens@example.org";
constexpr const char* kPassword = "a good password";

void FreshProcess() {
    RequestManager::ResetForTests();
    AccountManager::ResetForTests();
    KidLibrary::ResetForTests();
    TranslationManager::ResetForTests();
    SceneManager::ResetForTests();
    Input::Reset();
}

// One start of the app on a device's data folder, as a parent uses it.
class Device {
public:
    explicit Device(const fs::path& pFolder) : platform((FreshProcess(), pFolder)) {
        const ScreenArea area = ScreenArea::Of(1600, 900);
        Screen::width = area.width;
        Screen::height = area.height;
        scene = std::make_unique<Scene>("main", &platform.Clock());
        BuildMainScene(*scene);
        Frames(3);
    }
    ~Device() {
        Settle();
        scene.reset();
        FreshProcess();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Frames of virtual time; the server and the answer decoding get real time meanwhile.
    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) {
            for (int wait = 0; wait < 5000 && TaskManager::Instance().JobsRunning(); ++wait) Sleep();
            if (RequestQueue::Instance().HaveTask()) Sleep();
            platform.Clock().Advance(1.0 / 60.0);
            scene->RunFrame();
        }
    }
    void Wait(double pSeconds) { Frames(static_cast<int>(pSeconds * 60 + 0.5)); }
    bool FramesUntil(const std::function<bool()>& pDone, int pMaxFrames = 4000) {
        for (int i = 0; i < pMaxFrames && !pDone(); ++i) Frames(1);
        return pDone();
    }
    // Until nothing is queued, in flight or being decoded for a few frames.
    bool Settle() {
        int quiet = 0;
        return FramesUntil([&quiet] {
            const bool busy = RequestQueue::Instance().HaveTask() || TaskManager::Instance().HasJobs();
            quiet = busy ? 0 : quiet + 1;
            return quiet >= 5;
        });
    }

    Object& Named(const std::string& pName) {
        Object* found = scene->Find(pName);
        if (!found) throw std::runtime_error("no active object named " + pName);
        return *found;
    }
    void Tap(const std::string& pName) {
        const Vector2 at = RectLayout::ScreenRect(Named(pName)).Center();
        Input::FeedFingerDown(0, at);
        Frames(1);
        Input::FeedFingerUp(0, at);
        Frames(2);
    }

    // The padlock (or its sign), the product the gate asks, the dashboard.
    void OpenDashboard(const std::string& pEntry = "btnParents") {
        Tap(pEntry);
        Wait(0.8);
        MenuEquation& gate = *Named("menuEquation").GetComponent<MenuEquation>();
        const std::string answer = std::to_string(std::stoi(gate.txtNumber1->text) * std::stoi(gate.txtNumber2->text));
        for (char digit : answer) Tap(std::string("btnDigit") + digit);
        Wait(2.5);
    }
    // Back, page by page, as the back button goes.
    void CloseDashboard() {
        for (int page = 0; page < 3 && Dashboard().currentMenu; ++page) {
            Dashboard().Back();
            Wait(1);
        }
    }
    DashboardController& Dashboard() { return *Named("dashboard").GetComponent<DashboardController>(); }
    ContentMenuLoginAndKids& Login() { return *scene->Find("menuLoginAndKids", true)->GetComponent<ContentMenuLoginAndKids>(); }

    // The account page's form, filled and sent; waits for the answer.
    void SendLoginForm(const std::string& pEmail, const std::string& pPassword, bool pNewAccount) {
        Tap("btnLogin");
        Wait(0.8);
        Tap(pNewAccount ? "btnTabNew" : "btnTabExisting");
        Login().txtEmail->SetText(pEmail);
        Login().txtPassword->SetText(pPassword);
        Tap("btnValidate");
        FramesUntil([this] { return !Login().InLoading(); });
        Settle();
        Wait(2.5);
        Settle();
    }
    void LogIn(bool pNewAccount) {
        OpenDashboard();
        SendLoginForm(kFamily, kPassword, pNewAccount);
        EXPECT_TRUE(AccountManager::Instance().IsConnected()) << Login().lblError->LblText()->text;
        CloseDashboard();
    }

    // A new drawing of the 48-cell grid with pRed red triangles, saved by going back home.
    void Draw(int pRed) {
        Tap("NewDrawingButton");
        Wait(1.2);
        Tap("btnNewDrawing");
        Wait(1);
        ControllerMenu& controller = Controller();
        Grille* grille = nullptr;
        for (Grille* candidate : controller.grilleController->tabGrilles) {
            if (candidate->GetObject().ActiveInHierarchy()) grille = candidate;
        }
        ASSERT_NE(grille, nullptr);
        for (int i = 0; i < pRed; ++i) grille->GetTriangleAt(i).SetColor(Color::Red(), false);
        Tap("btnBack");
        Wait(1);
        Settle();
    }

    ControllerMenu& Controller() { return *scene->Find("canvasMenus")->GetComponent<ControllerMenu>(); }
    // The drawings the home screen's free row shows.
    std::vector<std::string> FreeRow() {
        MenuAccueuil& home = *Controller().menuAccueuil;
        return home.ShownRecords(*home.LibertyContentParent);
    }
    std::string Text(const std::string& pName) { return Named(pName).GetComponent<Label>()->text; }

    HeadlessPlatform platform;
    std::unique_ptr<Scene> scene;

private:
    static void Sleep() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};



struct FaultCase {
    const char* name;
    std::vector<std::string> serverArguments;
    std::function<void(SyncFaultsOnScreenTest&)> run;
};

std::string Translated(const std::string& pKey) { return TranslationManager::Instance().Translate(pKey); }

bool Contains(const std::vector<std::string>& pRecords, const std::string& pRecord) {
    return std::find(pRecords.begin(), pRecords.end(), pRecord) != pRecords.end();
}
}  // namespace

// Each case on a store of each kind: SQLite, and PostgreSQL in a throwaway cluster.
class SyncFaultsOnScreenTest : public ::testing::TestWithParam<std::tuple<FaultCase, bool>> {
public:
    const FaultCase& Fault() const { return std::get<0>(GetParam()); }

    void SetUp() override {
        if (std::get<1>(GetParam())) {
            if (PostgresCluster::BinaryFolder().empty()) GTEST_SKIP() << "PostgreSQL is not installed";
            cluster = std::make_unique<PostgresCluster>();
        }
        setenv("TESSARY_API_KEY", ServerProcess::kApiKey, 1);
        serverData = (scratch.PersistentDataPath() / "server-data").string();
        fs::create_directories(serverData);
        StartServer();
    }
    void TearDown() override {
        FreshProcess();
        server.reset();
        cluster.reset();
        unsetenv("TESSARY_SERVER_PROD");
        unsetenv("TESSARY_API_KEY");
        AppSettings::ReloadDeploymentSettings();
    }

    void StartServer() {
        ServerProcess::Options options;
        options.dataFolder = serverData;
        if (cluster) options.database = cluster->Url();
        options.arguments = Fault().serverArguments;
        server = std::make_unique<ServerProcess>(options);
        PointAppAt(server->Origin());
    }
    void StopServer() { server.reset(); }
    static void PointAppAt(const std::string& pOrigin) {
        setenv("TESSARY_SERVER_PROD", pOrigin.c_str(), 1);
        AppSettings::ReloadDeploymentSettings();
    }
    // The server's store as it is now, to be brought back later (an older backup).
    void KeepServerCopy() {
        StopServer();
        fs::remove_all(serverData + "-copy");
        fs::copy(serverData, serverData + "-copy", fs::copy_options::recursive);
        if (cluster) cluster->SaveCopy("server-copy");
        StartServer();
    }
    void RestoreServerCopy() {
        StopServer();
        fs::remove_all(serverData);
        fs::copy(serverData + "-copy", serverData, fs::copy_options::recursive);
        if (cluster) cluster->RestoreCopy("server-copy");
        StartServer();
    }

    fs::path Folder(const std::string& pName) const { return scratch.PersistentDataPath() / pName; }
    // What a device on pFolder shows on home once its start has synced.
    std::vector<std::string> SyncedRowOn(const fs::path& pFolder) {
        Device device(pFolder);
        KidLibrary::Instance().QueueSync();
        device.Settle();
        device.Wait(1);
        return device.FreeRow();
    }

    HeadlessFileSystem scratch;
    std::string serverData;
    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<ServerProcess> server;
};

TEST_P(SyncFaultsOnScreenTest, TheParentSeesItAndNothingIsLost) { Fault().run(*this); }

namespace {
// A kid state over the account's cap is refused inside a chain that the
// server answers 200: the fetch of that chain replaces none of the drawings
// home shows, now or at the next start.
void RefusedSubRequestReplacesNothing(SyncFaultsOnScreenTest& pTest) {
    const auto tablet = pTest.Folder("tablet");
    std::vector<std::string> kept, shown;
    {
        Device device(tablet);
        device.LogIn(true);
        for (int red = 6; red <= 22; red += 4) device.Draw(red);
        kept = KidLibrary::Instance().Records(KidLibrary::Shelf::Liberty);
        shown = device.FreeRow();
        EXPECT_EQ(kept.size(), 5u);
        // The account's cap refused the later states: they wait, shown.
        EXPECT_TRUE(AccountManager::Instance().HasUnsentChanges());
        KidLibrary::Instance().QueueSync();
        device.Settle();
        EXPECT_EQ(KidLibrary::Instance().Records(KidLibrary::Shelf::Liberty), kept);
        EXPECT_EQ(device.FreeRow(), shown);
    }
    EXPECT_EQ(pTest.SyncedRowOn(tablet), shown);
    Device again(tablet);
    EXPECT_EQ(KidLibrary::Instance().Records(KidLibrary::Shelf::Liberty), kept);
}

// Logging out with unsent drawings: the parent is told on the dashboard and
// can sync first; logged out anyway, the drawings wait on the device and come
// back, and reach the server, at the account's next login.
void LogoutKeepsUnsentAndTellsTheParent(SyncFaultsOnScreenTest& pTest) {
    const auto tablet = pTest.Folder("tablet");
    {
        Device device(tablet);
        device.LogIn(true);
    }
    pTest.StopServer();
    std::vector<std::string> drawn;
    {
        Device device(tablet);
        device.Draw(9);
        drawn = device.FreeRow();
        ASSERT_EQ(drawn.size(), 1u);
        device.OpenDashboard();
        device.Tap("btnLogout");
        device.Settle();
        EXPECT_TRUE(AccountManager::Instance().IsConnected());
        EXPECT_NE(device.Text("lblStorageNotice").find(Translated("logoutUnsent")), std::string::npos) << device.Text("lblStorageNotice");
        device.Tap("btnLogout");
        device.Settle();
        EXPECT_FALSE(AccountManager::Instance().IsConnected());
        device.CloseDashboard();
        EXPECT_TRUE(device.FreeRow().empty());
    }
    pTest.StartServer();
    {
        Device device(tablet);
        device.LogIn(false);
        device.Wait(1);
        EXPECT_TRUE(Contains(device.FreeRow(), drawn[0]));
    }
    // Another device of the family gets it from the server.
    const auto phone = pTest.Folder("phone");
    {
        Device device(phone);
        device.LogIn(false);
    }
    EXPECT_TRUE(Contains(pTest.SyncedRowOn(phone), drawn[0]));
}

// A server restored from a backup that lacks this device's session answers
// 401: the padlock's sign and the dashboard's line ask for a new login, the
// account card offers it, and after it the pending drawing reaches the server.
void RefusedSessionAsksToLogInAgain(SyncFaultsOnScreenTest& pTest) {
    const auto phone = pTest.Folder("phone");
    {
        Device device(phone);
        device.LogIn(true);
    }
    pTest.KeepServerCopy();
    const auto tablet = pTest.Folder("tablet");
    {
        Device device(tablet);
        device.LogIn(false);
    }
    pTest.RestoreServerCopy();
    std::vector<std::string> drawn;
    {
        Device device(tablet);
        device.Draw(11);
        drawn = device.FreeRow();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_TRUE(AccountManager::Instance().SessionRefused());
        device.Frames(2);
        EXPECT_TRUE(device.Named("btnStorageNotice").ActiveSelf());
        device.OpenDashboard("btnStorageNotice");
        EXPECT_NE(device.Text("lblStorageNotice").find(Translated("loginAgain")), std::string::npos) << device.Text("lblStorageNotice");
        // The account card offers the login; the form knows the account.
        device.Tap("btnLogin");
        device.Wait(0.8);
        EXPECT_EQ(device.Login().txtEmail->Text(), kFamily);
        EXPECT_FALSE(device.Login().InCreationMode());
        device.Login().txtPassword->SetText(kPassword);
        device.Tap("btnValidate");
        device.FramesUntil([&device] { return !device.Login().InLoading(); });
        device.Settle();
        device.Wait(2.5);
        device.Settle();
        EXPECT_FALSE(AccountManager::Instance().SessionRefused());
        device.CloseDashboard();
        EXPECT_FALSE(device.scene->Find("btnStorageNotice", true)->ActiveSelf());
        EXPECT_TRUE(Contains(device.FreeRow(), drawn[0]));
    }
    EXPECT_TRUE(Contains(pTest.SyncedRowOn(phone), drawn[0]));
}

// Each failure of the login form its own translated line, against the real server.
void EachLoginFailureHasItsOwnLine(SyncFaultsOnScreenTest& pTest) {
    {
        Device device(pTest.Folder("first"));
        device.LogIn(true);
    }
    SelfSignedCertificate certificate(pTest.scratch.PersistentDataPath().string());
    ServerProcess::Options secure;
    secure.tlsCertificate = certificate.CertificatePath();
    secure.tlsKey = certificate.KeyPath();
    ServerProcess untrusted(secure);
    struct Line {
        const char* name;
        std::string email, password;
        bool newAccount;
        std::function<void()> before;
        std::string key;
    };
    const std::string origin = pTest.server->Origin();
    const std::vector<Line> lines{
        {"wrong password", kFamily, "not the password", false, [] {}, "errorPassword"},
        {"no account with this e-mail", "screens@exmaple.org", kPassword, false, [] {}, "errorNoAccount"},
        {"app not accepted", kFamily, kPassword, false,
         [] {
             setenv("TESSARY_API_KEY", "00000000000000000000000000000000", 1);
             AppSettings::ReloadDeploymentSettings();
         },
         "errorAppRefused"},
        {"certificate refused", kFamily, kPassword, false, [&untrusted] { SyncFaultsOnScreenTest::PointAppAt(untrusted.Origin()); },
         "errorCertificate"},
        {"server unreachable", kFamily, kPassword, false, [&pTest] { pTest.StopServer(); }, "errorUnreachable"},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        line.before();
        Device device(pTest.Folder(std::string("device-") + line.name));
        device.OpenDashboard();
        device.SendLoginForm(line.email, line.password, line.newAccount);
        EXPECT_FALSE(AccountManager::Instance().IsConnected());
        EXPECT_EQ(device.Login().lblError->textId, line.key);
        EXPECT_EQ(device.Login().lblError->LblText()->text, Translated(line.key));
        setenv("TESSARY_API_KEY", ServerProcess::kApiKey, 1);
        SyncFaultsOnScreenTest::PointAppAt(origin);
    }
}

const FaultCase kFaults[] = {
    {"RefusedSubRequest", {"--max-kid-bytes", "2500"}, RefusedSubRequestReplacesNothing},
    {"LogoutWithUnsentChanges", {}, LogoutKeepsUnsentAndTellsTheParent},
    {"SessionRefused", {}, RefusedSessionAsksToLogInAgain},
    {"LoginFailures", {}, EachLoginFailureHasItsOwnLine},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Faults, SyncFaultsOnScreenTest, ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<FaultCase, bool>>& pInfo) {
                             return std::string(std::get<0>(pInfo.param).name) +
                                    (std::get<1>(pInfo.param) ? "_PostgreSQL" : "_SQLite");
                         });
