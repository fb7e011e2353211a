#pragma once

#include <chrono>
#include <cstdlib>
#include <thread>
#include <functional>
#include <optional>
#include <string>

#include "AccountTestSupport.h"
#include "ApiTestServer.h"
#include "account/AppSettings.h"
#include "account/RequestManager.h"
#include "engine/Scene.h"

// An account test with a real server on 127.0.0.1 that the app is pointed at,
// and a scene whose frames step the request pipeline.
class PipelineTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        RequestManager::ResetForTests();
        server = std::make_unique<ApiTestServer>();
        PointAt(server->Origin());
        scene = std::make_unique<Scene>("pipeline", &platform->Clock());
    }

    void TearDown() override {
        RequestManager::ResetForTests();
        scene.reset();
        server.reset();
        unsetenv("TESSARY_SERVER_PROD");
        AppSettings::ReloadDeploymentSettings();
        AccountTest::TearDown();
    }

    static void PointAt(const std::string& pOrigin) {
        setenv("TESSARY_SERVER_PROD", pOrigin.c_str(), 1);
        AppSettings::ReloadDeploymentSettings();
    }

    // Runs frames of pFrameSeconds until pDone holds; false when it never did
    // within pMaxFrames. Each frame leaves the server and the decoding worker a
    // moment of real time, as a real frame would.
    bool RunUntil(const std::function<bool()>& pDone, int pMaxFrames = 6000, double pFrameSeconds = 1.0 / 60.0) {
        for (int frame = 0; frame < pMaxFrames; ++frame) {
            if (pDone()) return true;
            platform->Clock().Advance(pFrameSeconds);
            scene->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pDone();
    }

    void RunFrames(int pCount) {
        for (int frame = 0; frame < pCount; ++frame) {
            platform->Clock().Advance(1.0 / 60.0);
            scene->RunFrame();
        }
    }

    // A callback that keeps the result it got.
    struct Result {
        std::optional<ResponseRequest> response;
        RequestCallback Callback() {
            return [this](const ResponseRequest& pResponse) { response = pResponse; };
        }
        bool Came() const { return response.has_value(); }
    };

    // Logs in through the pipeline and waits for the answer.
    void LogIn(const std::string& pEmail) {
        Result result;
        RequestManager::Instance().RequestEnter(pEmail, "secret", result.Callback());
        ASSERT_TRUE(RunUntil([&] { return result.Came(); }));
        ASSERT_TRUE(result.response->SuccessRequest()) << result.response->Error().value_or("");
    }

    std::unique_ptr<ApiTestServer> server;
    std::unique_ptr<Scene> scene;
};
