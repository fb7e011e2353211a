// The home rows and the picture export against their parts:
//   HomeRows/200        rebuilding both rows with 200 free drawings (a
//                       thumbnail rendered per record, as every rebuild does)
//   Thumbnails/200      the rasteriser alone on the same 200 records at 180 px
//   SaveUserData/200    writing the user data file with those 200 drawings,
//                       which every rebuild does once
//   Export/240cells     a 240-cell drawing made into the 2048 px picture and
//                       encoded as JPEG (what the export does before the saver)
//   Rasterise/240cells  the rasteriser alone at 2048 px
//   Jpeg/240cells       the JPEG encoder alone on that picture
//
//   bench_library [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "app/MainScene.h"
#include "canvas/GridTextureRenderer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "library/ControllerMenu.h"
#include "library/DrawingRecord.h"
#include "library/MenuAccueuil.h"
#include "library/MenuGestion.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/JpegGalleryWriter.h"
#include "platform/sdl/PictureEncoder.h"

namespace {
// A drawing of a free-drawing grid with about half its triangles painted.
std::string Record(int pLargeur, int pHauteur, std::mt19937& pRandom) {
    static const char* pots[] = {"1,0,0", "0,0.5019608,1", "1,0.8509804,0.2392157", "0.2980392,0.7607843,0.4196078", "1,1,1"};
    std::string record = "0|" + std::to_string(pLargeur) + "|" + std::to_string(pHauteur);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int i = 0; i < 2 * pLargeur * pHauteur; ++i) {
        const int choice = pick(pRandom);
        record += "|";
        record += pots[choice < 5 ? 4 : choice - 5];
    }
    return record;
}

std::vector<std::string> Drawings(int pCount) {
    static const int sizes[][2] = {{8, 6}, {12, 10}, {14, 14}, {16, 14}, {16, 15}};
    std::mt19937 random(7);
    std::vector<std::string> records;
    for (int i = 0; i < pCount; ++i) records.push_back(Record(sizes[i % 5][0], sizes[i % 5][1], random));
    return records;
}

// Quiet: a benchmark's log lines are not its work.
struct Quiet {
    Log::Sink previous = Log::SetSink([](LogLevel, const std::string&) {});
    ~Quiet() { Log::SetSink(previous); }
};

void HomeRows(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    AccountManager::ResetForTests();
    AccountManager::Instance().CurrentKid()->state->LibertyList = Drawings(static_cast<int>(pState.range(0)));
    Scene scene("main", platform.Services().clock.get());
    BuildMainScene(scene);
    scene.RunFrame();
    MenuAccueuil& home = *scene.Find("canvasMenus")->GetComponent<ControllerMenu>()->menuAccueuil;
    for (auto _ : pState) {
        home.RefreshDrawingList();
        platform.Clock().Advance(1.0 / 60.0);
        scene.RunFrame();
    }
    pState.SetItemsProcessed(pState.iterations() * pState.range(0));
    AccountManager::ResetForTests();
}
BENCHMARK(HomeRows)->Arg(200)->Unit(benchmark::kMillisecond);

void Thumbnails(benchmark::State& pState) {
    const auto records = Drawings(static_cast<int>(pState.range(0)));
    for (auto _ : pState) {
        for (const std::string& record : records) {
            benchmark::DoNotOptimize(GridTextureRenderer::GetSprite(DrawingRecord::GridStringOf(record), 180));
        }
    }
    pState.SetItemsProcessed(pState.iterations() * pState.range(0));
}
BENCHMARK(Thumbnails)->Arg(200)->Unit(benchmark::kMillisecond);

void SaveUserData(benchmark::State& pState) {
    Quiet quiet;
    HeadlessPlatform platform;
    AccountManager::ResetForTests();
    AccountManager::Instance().CurrentKid()->state->LibertyList = Drawings(static_cast<int>(pState.range(0)));
    for (auto _ : pState) AccountManager::Instance().SaveUserData();
    AccountManager::ResetForTests();
}
BENCHMARK(SaveUserData)->Arg(200)->Unit(benchmark::kMillisecond);

const std::string& Drawing240() {
    static const std::string record = [] {
        std::mt19937 random(11);
        return Record(16, 15, random);
    }();
    return record;
}

void Export(benchmark::State& pState) {
    for (auto _ : pState) {
        auto picture = GridTextureRenderer::GetSprite(DrawingRecord::GridStringOf(Drawing240()), MenuGestion::EXPORT_HEIGHT);
        benchmark::DoNotOptimize(PictureEncoder::EncodeJpeg(*picture->texture, JpegGalleryWriter::quality));
    }
}
BENCHMARK(Export)->Name("Export/240cells")->Unit(benchmark::kMillisecond);

void Rasterise(benchmark::State& pState) {
    for (auto _ : pState) {
        benchmark::DoNotOptimize(GridTextureRenderer::GetSprite(DrawingRecord::GridStringOf(Drawing240()), MenuGestion::EXPORT_HEIGHT));
    }
}
BENCHMARK(Rasterise)->Name("Rasterise/240cells")->Unit(benchmark::kMillisecond);

void Jpeg(benchmark::State& pState) {
    auto picture = GridTextureRenderer::GetSprite(DrawingRecord::GridStringOf(Drawing240()), MenuGestion::EXPORT_HEIGHT);
    for (auto _ : pState) benchmark::DoNotOptimize(PictureEncoder::EncodeJpeg(*picture->texture, JpegGalleryWriter::quality));
}
BENCHMARK(Jpeg)->Name("Jpeg/240cells")->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
