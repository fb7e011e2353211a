#pragma once

#include <chrono>
#include <cstdlib>
#include <thread>
#include <functional>

#include "ApiTestServer.h"
#include "ParentAreaFixture.h"
#include "account/AppSettings.h"
#include "account/RequestManager.h"
#include "account/RequestQueue.h"
#include "account/TaskManager.h"
#include "engine/ui/InputField.h"
#include "parents/ContentMenuLoginAndKids.h"

// The parent area talking to a real account server on 127.0.0.1.
class ParentServerTest : public ParentAreaTest {
protected:
    ApiTestServer server;

    ParentServerTest() {
        setenv("TESSARY_SERVER_PROD", server.Origin().c_str(), 1);
        setenv("TESSARY_API_KEY", "0123456789abcdef0123456789abcdef", 1);
        AppSettings::ReloadDeploymentSettings();
        RequestManager::ResetForTests();
        // Answers are decoded on threads in real time while the clock is virtual:
        // without this wait a busy machine lets seconds of app time pass during a
        // decode, and the pages act before the answer as they never would.
        beforeFrame = [] {
            for (int i = 0; i < 5000 && TaskManager::Instance().JobsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    ~ParentServerTest() override {
        scene.reset();
        RequestManager::ResetForTests();
        unsetenv("TESSARY_SERVER_PROD");
        unsetenv("TESSARY_API_KEY");
        AppSettings::ReloadDeploymentSettings();
    }

    // Frames until pDone holds; each frame lets the transport wait a little
    // for the server, so the bound is generous.
    bool FramesUntil(const std::function<bool()>& pDone, int pMaxFrames = 3000) {
        for (int i = 0; i < pMaxFrames; ++i) {
            if (pDone()) return true;
            Frames(1);
        }
        return pDone();
    }
    // Until no request is queued or in flight, no answer is being decoded and no
    // save is on its way (answers are saved off the main thread), for a few
    // frames: a decoded answer's callback may queue the next request.
    bool Settle() {
        int quiet = 0;
        return FramesUntil([&quiet] {
            const bool busy = RequestQueue::Instance().HaveTask() || TaskManager::Instance().HasJobs() ||
                              AccountManager::Instance().SavesOnTheirWay();
            quiet = busy ? 0 : quiet + 1;
            return quiet >= 5;
        });
    }

    ContentMenuLoginAndKids& Login() { return *scene->Find("menuLoginAndKids", true)->GetComponent<ContentMenuLoginAndKids>(); }

    void OpenAccountPage() {
        OpenDashboard();
        Tap(Named("btn_account"));
        Wait(0.6);
    }
    void Type(const std::string& pEmail, const std::string& pPassword) {
        Login().txtEmail->SetText(pEmail);
        Login().txtPassword->SetText(pPassword);
    }
};
