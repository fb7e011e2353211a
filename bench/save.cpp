// The main thread's share of one save as a child makes it: back from a
// drawing, the library adds the record, saves the account file and queues the
// sync chain of a logged-in account (its server out of reach), with one kid
// holding N drawings. The frames that follow (the request failing) are not
// timed; each iteration is one save from a settled state.
//   ChainBuild/N      the sync chain's body for that kid, as the request
//                     pipeline builds it on the main thread when the server
//                     is reachable (the figure OneSave leaves out).
//   BackHomeFrames/N  a frame-time trace of a child going back home: a new
//                     drawing painted, back, then two seconds of frames, each
//                     frame's work timed on the real clock (the longest, and
//                     the trace itself in the log).
//
//   bench_save [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "account/AccountManager.h"
#include "account/AccountSync.h"
#include "account/KidLibrary.h"
#include "account/Task.h"
#include "account/messages/EncodeJSON.h"
#include "account/RequestManager.h"
#include "app/MainScene.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/Triangle.h"
#include "library/ControllerMenu.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessPlatform.h"

#include "BenchDrawings.h"

namespace {
void OneSave(benchmark::State& pState) {
    Quiet quiet;
    // A server that refuses at once, so that every save builds a chain of its own.
    ::setenv("TESSARY_SERVER_PROD", "http://127.0.0.1:9", 1);
    ::setenv("TESSARY_SERVER_STAGING", "http://127.0.0.1:9", 1);
    HeadlessPlatform platform;
    AccountManager::ResetForTests();
    KidLibrary::ResetForTests();
    RequestManager::ResetForTests();
    AccountManager& account = AccountManager::Instance();
    account.InitializeAccount(std::string("parent@example.com"), std::string("0123456789abcdef"));
    account.CurrentKid()->state->LibertyList = Drawings(static_cast<int>(pState.range(0)));
    account.SaveUserData();
    Scene scene("main", platform.Services().clock.get());
    BuildMainScene(scene);
    const auto frames = [&](int pCount) {
        for (int frame = 0; frame < pCount; ++frame) {
            platform.Clock().Advance(1.0 / 60.0);
            scene.RunFrame();
        }
    };
    frames(30);
    std::mt19937 random(9);
    for (auto _ : pState) {
        KidLibrary::Instance().AddDrawing(KidLibrary::Shelf::Liberty, Record(16, 15, random));
        pState.PauseTiming();
        frames(30);
        AccountManager::Instance().WaitForSaves();
        pState.ResumeTiming();
    }
    AccountManager::ResetForTests();
    KidLibrary::ResetForTests();
    RequestManager::ResetForTests();
}
void BackHomeFrames(benchmark::State& pState) {
    Quiet quiet;
    ::setenv("TESSARY_SERVER_PROD", "http://127.0.0.1:9", 1);
    ::setenv("TESSARY_SERVER_STAGING", "http://127.0.0.1:9", 1);
    HeadlessPlatform platform;
    AccountManager::ResetForTests();
    KidLibrary::ResetForTests();
    RequestManager::ResetForTests();
    AccountManager& account = AccountManager::Instance();
    account.InitializeAccount(std::string("parent@example.com"), std::string("0123456789abcdef"));
    account.CurrentKid()->state->LibertyList = Drawings(static_cast<int>(pState.range(0)));
    account.SaveUserData();
    Scene scene("main", platform.Services().clock.get());
    BuildMainScene(scene);
    ControllerMenu& controller = *scene.Find("canvasMenus")->GetComponent<ControllerMenu>();
    std::vector<double> trace;
    const auto frames = [&](int pCount, bool pTimed) {
        for (int frame = 0; frame < pCount; ++frame) {
            platform.Clock().Advance(1.0 / 60.0);
            const auto start = std::chrono::steady_clock::now();
            scene.RunFrame();
            if (pTimed) trace.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    };
    frames(30, false);
    double longest = 0;
    for (auto _ : pState) {
        controller.PrepareNewDrawing();
        frames(2, false);
        Grille* grille = controller.grilleController->tabGrilles.back();
        controller.StartNewDrawing(*grille);
        frames(30, false);
        for (int i = 0; i < 12; ++i) grille->GetTriangleAt(i).SetColor(Color::Red(), false);
        trace.clear();
        const auto start = std::chrono::steady_clock::now();
        controller.Back();
        trace.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        frames(120, true);
        AccountManager::Instance().WaitForSaves();
        for (double ms : trace) longest = std::max(longest, ms);
    }
    std::string line = "BackHomeFrames/" + std::to_string(pState.range(0)) + " ms (the back tap, then each frame):";
    for (double ms : trace) line += " " + std::to_string(ms).substr(0, 5);
    std::fprintf(stderr, "%s\n", line.c_str());
    pState.counters["longest_frame_ms"] = longest;
    AccountManager::ResetForTests();
    KidLibrary::ResetForTests();
    RequestManager::ResetForTests();
}
BENCHMARK(BackHomeFrames)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

void ChainBuild(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    AccountManager::ResetForTests();
    AccountManager& account = AccountManager::Instance();
    account.InitializeAccount(std::string("parent@example.com"), std::string("0123456789abcdef"));
    account.CurrentKid()->state->LibertyList = Drawings(static_cast<int>(pState.range(0)));
    account.CurrentKid()->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    std::size_t bytes = 0;
    for (auto _ : pState) {
        Task task;
        const auto body = EncodeJSON::CreateParam_RequestChain(RequestChainType::ChainAndFetch,
                                                               AccountSync::ChainContentNow(RequestChainType::ChainAndFetch, task));
        bytes = body ? body->size() : 0;
        benchmark::DoNotOptimize(body);
    }
    pState.counters["body_MB"] = static_cast<double>(bytes) / 1e6;
    AccountManager::ResetForTests();
}
BENCHMARK(ChainBuild)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK(OneSave)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();
