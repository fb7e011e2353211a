// The main thread's share of one save as a child makes it: back from a
// drawing, the library adds the record, saves the account file and queues the
// sync chain of a logged-in account (its server out of reach), with one kid
// holding N drawings. The frames that follow (the request failing) are not
// timed; each iteration is one save from a settled state.
//
//   bench_save [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "account/AccountManager.h"
#include "account/KidLibrary.h"
#include "account/RequestManager.h"
#include "app/MainScene.h"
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
BENCHMARK(OneSave)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();
