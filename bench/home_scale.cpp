// The home screen against the number of drawings, all in one run so that the
// ratios between the sizes can be read off directly:
//   HomeReady/N          from a saved DataFile.xml of N free drawings to the
//                        home screen shown: the account loaded, the main scene
//                        built and its first frames run. Counters: the file's
//                        size, the resident memory the home screen added, the
//                        drawing cards and thumbnails it holds.
//   RebuildAfterSave/N   a drawing saved from home: the lists written back,
//                        the file written, the rows rebuilt, one frame.
//   StoreLoad/N          the account file alone, against
//   RawRead/N            reading the same bytes plainly.
//
//   bench_home_scale [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "account/ConstantPath.h"
#include "account/FileManager.h"
#include "app/MainScene.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "library/ControllerMenu.h"
#include "library/DrawingItem.h"
#include "library/MenuAccueuil.h"
#include "library/ThumbnailCache.h"
#include "platform/headless/HeadlessPlatform.h"

#include "AgainstLimit.h"
#include "BenchDrawings.h"

namespace {
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// A data folder holding N drawings, as a previous session left it.
void GivenDrawings(int pCount) {
    AccountManager::ResetForTests();
    AccountManager::Instance().CurrentKid()->state->LibertyList = Drawings(pCount);
    AccountManager::Instance().SaveUserData();
    AccountManager::ResetForTests();
}

double FileMB() { return static_cast<double>(std::filesystem::file_size(ConstantPath::PATH_USER_DATA())) / 1e6; }

void HomeReady(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    const int count = static_cast<int>(pState.range(0));
    GivenDrawings(count);
    double addedMB = 0;
    int cards = 0;
    for (auto _ : pState) {
        pState.PauseTiming();
        AccountManager::ResetForTests();
        ThumbnailCache::Clear();
        const double before = ResidentMB();
        pState.ResumeTiming();
        auto scene = std::make_unique<Scene>("main", platform.Services().clock.get());
        BuildMainScene(*scene);
        for (int frame = 0; frame < 3; ++frame) {
            platform.Clock().Advance(1.0 / 60.0);
            scene->RunFrame();
        }
        pState.PauseTiming();
        addedMB = ResidentMB() - before;
        cards = static_cast<int>(scene->Root().GetComponentsInChildren<DrawingItem>(true).size());
        scene.reset();
        pState.ResumeTiming();
    }
    pState.counters["fileMB"] = FileMB();
    pState.counters["homeAddedMB"] = addedMB;
    pState.counters["cards"] = cards;
    pState.counters["thumbnails"] = static_cast<double>(ThumbnailCache::Size());
    AccountManager::ResetForTests();
}
BENCHMARK(HomeReady)->Arg(10)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The ratio to read: home ready with 1,000 drawings against with 10, alternately
// from two data folders of the same machine.
void HomeReadyThousandAgainstTen(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    const auto fileWith = [](int pCount) {
        GivenDrawings(pCount);
        std::ifstream in(ConstantPath::PATH_USER_DATA(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string ten = fileWith(10), thousand = fileWith(1000);
    // The scene of the last start is dropped in the set-up, untimed, and its
    // account before the file is written: the start's own save, still on its
    // way, would otherwise land over the bytes given.
    std::unique_ptr<Scene> scene;
    const auto given = [&scene](const std::string& pBytes) {
        return [&scene, &pBytes] {
            scene.reset();
            AccountManager::ResetForTests();
            std::ofstream(ConstantPath::PATH_USER_DATA(), std::ios::binary | std::ios::trunc) << pBytes;
            ThumbnailCache::Clear();
        };
    };
    const auto ready = [&platform, &scene] {
        scene = std::make_unique<Scene>("main", platform.Services().clock.get());
        BuildMainScene(*scene);
        for (int frame = 0; frame < 3; ++frame) {
            platform.Clock().Advance(1.0 / 60.0);
            scene->RunFrame();
        }
    };
    MeasureAgainstLimit(pState, ready, ready, given(thousand), given(ten));
    scene.reset();
    AccountManager::ResetForTests();
}
BENCHMARK(HomeReadyThousandAgainstTen)->Unit(benchmark::kMillisecond)->Iterations(10);

void RebuildAfterSave(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    GivenDrawings(static_cast<int>(pState.range(0)));
    Scene scene("main", platform.Services().clock.get());
    BuildMainScene(scene);
    scene.RunFrame();
    MenuAccueuil& home = *scene.Find("canvasMenus")->GetComponent<ControllerMenu>()->menuAccueuil;
    std::mt19937 random(3);
    for (auto _ : pState) {
        home.AddItem(Record(8, 6, random), true, true, *home.LibertyContentParent);
        home.SaveList();
        platform.Clock().Advance(1.0 / 60.0);
        scene.RunFrame();
    }
    AccountManager::ResetForTests();
}
BENCHMARK(RebuildAfterSave)->Arg(1000)->Unit(benchmark::kMillisecond);

void StoreLoad(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    GivenDrawings(static_cast<int>(pState.range(0)));
    for (auto _ : pState) benchmark::DoNotOptimize(FileManager::DeserializeData<UserData>(ConstantPath::PATH_USER_DATA()));
    pState.counters["fileMB"] = FileMB();
}
BENCHMARK(StoreLoad)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void RawRead(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    GivenDrawings(static_cast<int>(pState.range(0)));
    const std::filesystem::path path = ConstantPath::PATH_USER_DATA();
    std::string buffer(std::filesystem::file_size(path), '\0');
    for (auto _ : pState) {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        while (total < buffer.size()) {
            const ssize_t got = ::read(file, buffer.data() + total, buffer.size() - total);
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
        ::close(file);
        benchmark::DoNotOptimize(total);
    }
    pState.counters["fileMB"] = FileMB();
}
BENCHMARK(RawRead)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
