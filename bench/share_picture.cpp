// What sharing a drawing costs the device before the upload: the picture at
// the shared height and its JPEG, for the smallest and the largest free grid
// with random paint (the worst case for JPEG), with the JPEG's size against
// the server's 2 MiB cap; then the server's check of that JPEG.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "BenchDrawings.h"
#include "JpegCheck.h"
#include "canvas/GridTextureRenderer.h"
#include "library/DrawingRecord.h"
#include "library/DrawingSharePanel.h"
#include "platform/sdl/PictureEncoder.h"

namespace {

constexpr double kCapBytes = 2.0 * 1024 * 1024;

std::string GridOf(int pLargeur, int pHauteur) {
    std::mt19937 random(11);
    return std::string(DrawingRecord::GridStringOf(Record(pLargeur, pHauteur, random)));
}

void RenderAndEncode(benchmark::State& pState) {
    const std::string grid = GridOf(static_cast<int>(pState.range(0)), static_cast<int>(pState.range(1)));
    std::size_t bytes = 0;
    for (auto _ : pState) {
        const auto sprite = GridTextureRenderer::GetSprite(grid, DrawingSharePanel::SHARE_HEIGHT);
        const auto jpeg = PictureEncoder::EncodeJpeg(*sprite->texture, PictureEncoder::DefaultJpegQuality);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.data());
    }
    pState.counters["jpeg_bytes"] = static_cast<double>(bytes);
    pState.counters["of_cap"] = static_cast<double>(bytes) / kCapBytes;
}
BENCHMARK(RenderAndEncode)->Args({8, 6})->Args({16, 15})->Unit(benchmark::kMillisecond);

void ServerCheck(benchmark::State& pState) {
    const auto sprite = GridTextureRenderer::GetSprite(GridOf(16, 15), DrawingSharePanel::SHARE_HEIGHT);
    const auto jpeg = PictureEncoder::EncodeJpeg(*sprite->texture, PictureEncoder::DefaultJpegQuality);
    const std::string bytes(jpeg.begin(), jpeg.end());
    for (auto _ : pState) benchmark::DoNotOptimize(JpegCheck::Read(bytes));
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations() * bytes.size()));
}
BENCHMARK(ServerCheck);

}  // namespace

BENCHMARK_MAIN();
