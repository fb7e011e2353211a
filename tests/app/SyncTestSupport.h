#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/RequestManager.h"
#include "account/TaskManager.h"
#include "app/TessaryApp.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "library/ControllerMenu.h"
#include "library/DrawingItem.h"
#include "library/MenuAccueuil.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/VirtualClock.h"
#include "services/TranslationManager.h"

// App instances, each with a data folder of its own, against one
// tessary-server on 127.0.0.1 (SQLite, or PostgreSQL in a throwaway cluster).
// Instances run one after the other in this process, as separate starts of
// the app would.
class SyncTest : public ::testing::TestWithParam<bool> {
public:
    void SetUp() override {
        if (GetParam()) {
            if (PostgresCluster::BinaryFolder().empty()) GTEST_SKIP() << "PostgreSQL is not installed";
            cluster = std::make_unique<PostgresCluster>();
        }
        serverData = scratch.PersistentDataPath() / "server-data";
        serverCopy = scratch.PersistentDataPath() / "server-copy";
        setenv("TESSARY_API_KEY", ServerProcess::kApiKey, 1);
        StartServer();
        AppSettings::ReloadDeploymentSettings();
        FreshProcess();
    }

    void TearDown() override {
        FreshProcess();
        unsetenv("TESSARY_SERVER_PROD");
        unsetenv("TESSARY_API_KEY");
        AppSettings::ReloadDeploymentSettings();
        server.reset();
        cluster.reset();
    }

    // The server stopped and started again on its data (a new port).
    void RestartServer() {
        server.reset();
        StartServer();
    }

    // A copy of the server's store, kept to be restored later (an older backup):
    // its data folder, and on PostgreSQL a dump of its database.
    void KeepServerCopy() {
        server.reset();
        std::filesystem::remove_all(serverCopy);
        std::filesystem::copy(serverData, serverCopy, std::filesystem::copy_options::recursive);
        if (cluster) cluster->SaveCopy(kCopyName);
        StartServer();
    }
    void RestoreServerCopy() {
        if (!std::filesystem::exists(serverCopy)) return;
        server.reset();
        std::filesystem::remove_all(serverData);
        std::filesystem::copy(serverCopy, serverData, std::filesystem::copy_options::recursive);
        if (cluster) cluster->RestoreCopy(kCopyName);
        StartServer();
    }
    static constexpr const char* kCopyName = "server-copy";

    void StartServer() {
        ServerProcess::Options options;
        if (cluster) options.database = cluster->Url();
        std::filesystem::create_directories(serverData);
        options.dataFolder = serverData.string();
        server = std::make_unique<ServerProcess>(options);
        setenv("TESSARY_SERVER_PROD", server->Origin().c_str(), 1);
        AppSettings::ReloadDeploymentSettings();
    }

    // What a new process starts from: no singletons, no queued requests.
    static void FreshProcess() {
        RequestManager::ResetForTests();
        AccountManager::ResetForTests();
        TranslationManager::ResetForTests();
        SceneManager::ResetForTests();
        Input::Reset();
    }

    std::filesystem::path Folder(const std::string& pName) const { return scratch.PersistentDataPath() / pName; }

    // Runs frames of the running scene until the pipeline has nothing left to
    // do, leaving the server and the workers real time.
    static bool DrainRequests() {
        auto* clock = dynamic_cast<VirtualClock*>(PlatformServices::Current().clock.get());
        for (int frame = 0; frame < 6000 && !TaskManager::Instance().Idle(); ++frame) {
            if (clock) clock->Advance(1.0 / 60.0);
            if (Scene::Current()) Scene::Current()->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return TaskManager::Instance().Idle();
    }

    // One start of a device on pFolder: pAct runs with its account loaded; when
    // pOnline its requests then run to their end, else they die with the process.
    static void OnDevice(const std::filesystem::path& pFolder, bool pOnline, const std::function<void()>& pAct) {
        FreshProcess();
        {
            HeadlessPlatform platform(pFolder);
            Scene scene("device", &platform.Clock());
            AccountManager::Instance().CurrentKid();
            pAct();
            if (pOnline) DrainRequests();
        }
        FreshProcess();
    }

    // What the login page does: enter, fetch (the server's list wins), attach
    // the anonymous kid, then a chain with fetch.
    void LogIn(const std::filesystem::path& pFolder, const std::string& pEmail) {
        FreshProcess();
        {
            HeadlessPlatform platform(pFolder);
            Scene scene("login", &platform.Clock());
            bool entered = false;
            RequestManager::Instance().RequestEnter(pEmail, "a good password", [&](const ResponseRequest& pResponse) {
                entered = pResponse.SuccessRequest();
                AccountManager::Instance().forceUserUpdate = true;
                RequestManager::Instance().RequestFetch([](const ResponseRequest& pFetch) {
                    if (!pFetch.SuccessRequest()) return;
                    AccountManager::Instance().AttachNonLoggedInKid("");
                    RequestManager::Instance().RequestChain(nullptr, RequestChainType::ChainAndFetch);
                });
            });
            for (int frame = 0; frame < 6000 && (!entered || !TaskManager::Instance().Idle()); ++frame) {
                platform.Clock().Advance(1.0 / 60.0);
                scene.RunFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_TRUE(entered) << server->Log();
            EXPECT_TRUE(TaskManager::Instance().Idle());
            EXPECT_TRUE(AccountManager::Instance().IsConnected());
        }
        FreshProcess();
    }

    // One start of the real app, headless, on pFolder, playing pScript; pCheck
    // runs at the end while the scene is alive, after the requests are done.
    int RunApp(const std::filesystem::path& pFolder, const std::string& pScript, bool pIntro,
               std::function<void()> pCheck = {}) {
        FreshProcess();
        const auto script = pFolder.parent_path() / (pFolder.filename().string() + "-script.txt");
        std::ofstream(script) << pScript;
        AppOptions options;
        options.headless = true;
        options.width = 1024;
        options.height = 768;
        options.replay = script;
        options.dataFolder = pFolder;
        options.intro = pIntro;
        TessaryApp app(options);
        app.SetQuitAction([&] {
            const bool drained = DrainRequests();
            EXPECT_TRUE(drained);
            if (pCheck) pCheck();
            return drained;
        });
        const int code = app.Run();
        FreshProcess();
        return code;
    }

    // The records of the home screen's free row, as it shows them now.
    static std::vector<std::string> FreeRowShown() {
        std::vector<std::string> records;
        Object* menus = Scene::Current() ? Scene::Current()->Find("canvasMenus") : nullptr;
        if (!menus) return records;
        auto* controller = menus->GetComponent<ControllerMenu>();
        for (DrawingItem* item : MenuAccueuil::ItemsOf(*controller->menuAccueuil->LibertyContentParent)) {
            records.push_back(item->ChaineData());
        }
        return records;
    }

    HeadlessFileSystem scratch;
    std::filesystem::path serverData;
    std::filesystem::path serverCopy;
    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<ServerProcess> server;
};
