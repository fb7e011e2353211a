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

#include "BenchDrawings.h"

namespace {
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
