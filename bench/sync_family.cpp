// What a large family's sync costs against the real tessary-server on
// 127.0.0.1: the first upload, then one more drawing saved: bytes up and down
// (request bodies as sent and before compression, answers as decoded), the time from the save to the
// server having it, and the main thread's share of one save (the model change,
// the file write and the chain build), also against its limit of 4 ms
// (main_thread_vs_limit: the mean over the limit, worst_main_thread_save_ms the
// longest of the saves), and the longest frame while the chain goes out and
// its answer is applied (longest_frame_after_save_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "BenchDrawings.h"
#include "ServerProcess.h"
#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/Gzip.h"
#include "account/KidLibrary.h"
#include "account/RequestManager.h"
#include "account/TaskManager.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// What the main thread may spend on one save, whatever the family's size.
constexpr double kMainThreadLimitMs = 4.0;

// A 240-cell grid with every triangle painted.
std::string FullyPainted(int pIndex) {
    static const char* pots[] = {"1,0,0", "0,0.5019608,1", "1,0.8509804,0.2392157", "0.2980392,0.7607843,0.4196078"};
    std::string record = "0|16|15";
    for (int i = 0; i < 2 * 16 * 15; ++i) {
        record += "|";
        record += pots[(i + pIndex) % 4];
    }
    return record + "|" + pots[pIndex % 4];
}

// Runs frames until the requests are done; pLongestFrame, when given, takes the
// longest frame's work in seconds (sending the chain, applying its answer).
bool RunUntilIdle(HeadlessPlatform& pPlatform, Scene& pScene, double* pLongestFrame = nullptr) {
    for (int frame = 0; frame < 200000 && !TaskManager::Instance().Idle(); ++frame) {
        pPlatform.Clock().Advance(1.0 / 60.0);
        const auto start = std::chrono::steady_clock::now();
        pScene.RunFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (pLongestFrame) *pLongestFrame = std::max(*pLongestFrame, seconds);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return TaskManager::Instance().Idle();
}

void BM_FamilySync(benchmark::State& pState) {
    const Quiet quiet;
    const int kids = static_cast<int>(pState.range(0));
    const int drawings = static_cast<int>(pState.range(1));
    ServerProcess server({});
    setenv("TESSARY_SERVER_PROD", server.Origin().c_str(), 1);
    setenv("TESSARY_API_KEY", ServerProcess::kApiKey, 1);
    AppSettings::ReloadDeploymentSettings();
    const auto folder = std::filesystem::temp_directory_path() / ("tessary-bench-sync-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    AccountManager::ResetForTests();
    RequestManager::ResetForTests();
    {
        HeadlessPlatform platform(folder);
        Scene scene("bench", &platform.Clock());
        AsyncHttpRequest& transport = TaskManager::Instance().asyncHttpRequest;
        bool entered = false;
        RequestManager::Instance().RequestEnter("big.family@example.org", "a good password",
                                                [&](const ResponseRequest& pResponse) { entered = pResponse.SuccessRequest(); });
        RunUntilIdle(platform, scene);
        if (!entered) {
            pState.SkipWithError("no login");
            return;
        }
        KidLibrary& library = KidLibrary::Instance();
        std::size_t stateBytes = 0;
        for (int k = 0; k < kids; ++k) {
            const auto kid = k == 0 ? AccountManager::Instance().CurrentKid() : library.CreateKid("Kid" + std::to_string(k), true);
            AccountManager::Instance().SetCurrentKid(kid);
            std::lock_guard lock(AccountManager::Instance().Mutex());
            for (int d = 0; d < drawings; ++d) kid->state->LibertyList.push_back(FullyPainted(d + 1000 * k));
            for (const auto& record : kid->state->LibertyList) stateBytes += record.size();
        }
        const std::size_t sentBefore = transport.sentBytes;
        const std::size_t receivedBefore = transport.receivedBytes;
        const auto uploadStart = std::chrono::steady_clock::now();
        library.AddDrawing(KidLibrary::Shelf::Liberty, FullyPainted(999999));
        RunUntilIdle(platform, scene);
        if (AccountManager::Instance().HasUnsentChanges()) {
            // The server refused a part of it (a kid's state over its cap): it stays pending here.
            pState.SkipWithError("the server did not store the first upload; the changes stay pending on the device");
            return;
        }
        pState.counters["first_upload_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - uploadStart).count();
        pState.counters["first_up_MB"] = static_cast<double>(transport.sentBytes - sentBefore) / 1e6;
        pState.counters["first_down_MB"] = static_cast<double>(transport.receivedBytes - receivedBefore) / 1e6;
        pState.counters["records_MB"] = static_cast<double>(stateBytes) / 1e6;
        pState.counters["gzip_ratio"] = static_cast<double>(Gzip::Compress(FullyPainted(3)).size()) /
                                        static_cast<double>(FullyPainted(3).size());
        double upBytes = 0, upPlainBytes = 0, downBytes = 0, saveSeconds = 0, mainSeconds = 0, worstMainSeconds = 0,
               longestFrameSeconds = 0;
        int saves = 0;
        for (auto _ : pState) {
            const std::size_t sent = transport.sentBytes;
            const std::size_t sentPlain = transport.sentPlainBytes;
            const std::size_t received = transport.receivedBytes;
            const auto start = std::chrono::steady_clock::now();
            library.AddDrawing(KidLibrary::Shelf::Liberty, FullyPainted(saves + 5000));
            const auto saved = std::chrono::steady_clock::now();
            RunUntilIdle(platform, scene, &longestFrameSeconds);
            const auto done = std::chrono::steady_clock::now();
            mainSeconds += std::chrono::duration<double>(saved - start).count();
            worstMainSeconds = std::max(worstMainSeconds, std::chrono::duration<double>(saved - start).count());
            saveSeconds += std::chrono::duration<double>(done - start).count();
            upBytes += static_cast<double>(transport.sentBytes - sent);
            upPlainBytes += static_cast<double>(transport.sentPlainBytes - sentPlain);
            downBytes += static_cast<double>(transport.receivedBytes - received);
            ++saves;
        }
        pState.counters["save_up_MB"] = upBytes / saves / 1e6;
        pState.counters["save_up_plain_MB"] = upPlainBytes / saves / 1e6;
        pState.counters["save_down_MB"] = downBytes / saves / 1e6;
        pState.counters["save_to_server_s"] = saveSeconds / saves;
        pState.counters["main_thread_save_ms"] = mainSeconds / saves * 1e3;
        pState.counters["worst_main_thread_save_ms"] = worstMainSeconds * 1e3;
        pState.counters["longest_frame_after_save_ms"] = longestFrameSeconds * 1e3;
        pState.counters["main_thread_vs_limit"] = mainSeconds / saves * 1e3 / kMainThreadLimitMs;
        pState.counters["gzip_on"] = transport.compressBodies ? 1 : 0;
    }
    AccountManager::ResetForTests();
    RequestManager::ResetForTests();
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_FamilySync)->Args({2, 450})->Args({1, 2000})->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
