// The drawing rasteriser on the largest free-drawing grid (16x15, 480
// triangles): the per-pixel reference, the run painter, and memset of the same
// number of bytes as the memory limit; at the home thumbnail's height (180)
// and the export's (2048). Then reading the grid string (in one pass, and a
// field at a time), the whole GetSprite path and the export's JPEG. The
// AgainstLimit rows give the ratios to read.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "canvas/GridString.h"
#include "canvas/GridTextureRenderer.h"
#include "platform/sdl/PictureEncoder.h"

#include "AgainstLimit.h"

namespace {

constexpr int NbColumns = 16;
constexpr int NbRows = 15;

// A bright drawing: eight paint colours along the diagonals.
std::string ChaineData() {
    const char* pots[] = {"0.9411765,0.1960784,0.1960784", "1,0.5490196,0",        "1,0.8431373,0",
                          "0.2,0.8,0.2",                   "0,0.6666667,0.8627451", "0.2352941,0.3137255,0.8627451",
                          "0.6078432,0.2745098,0.8627451", "1,0.4117647,0.7058824"};
    std::string text = std::to_string(NbColumns) + "|" + std::to_string(NbRows);
    for (int c = 0; c < NbColumns; ++c) {
        for (int r = 0; r < NbRows; ++r) {
            for (int half = 0; half < 2; ++half) text += std::string("|") + pots[(c + r + half) % 8];
        }
    }
    return text;
}

GridString Grid() {
    std::string error;
    return *GridString::Read(ChaineData(), error);
}

Texture PictureTexture(int pHeight) {
    return Texture(GridTextureRenderer::PictureWidth(NbColumns, NbRows, pHeight), pHeight);
}

void Reference(benchmark::State& pState) {
    const auto grid = Grid();
    Texture texture = PictureTexture(static_cast<int>(pState.range(0)));
    for (auto _ : pState) {
        GridTextureRenderer::PaintPixelsOneByOne(grid, texture);
        benchmark::DoNotOptimize(texture.Data());
        benchmark::ClobberMemory();
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations() * texture.SizeInBytes()));
}

void Runs(benchmark::State& pState) {
    const auto grid = Grid();
    Texture texture = PictureTexture(static_cast<int>(pState.range(0)));
    for (auto _ : pState) {
        GridTextureRenderer::PaintPixels(grid, texture);
        benchmark::DoNotOptimize(texture.Data());
        benchmark::ClobberMemory();
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations() * texture.SizeInBytes()));
}

void Memset(benchmark::State& pState) {
    Texture texture = PictureTexture(static_cast<int>(pState.range(0)));
    int value = 0;
    for (auto _ : pState) {
        std::memset(texture.Data(), ++value & 0xFF, texture.SizeInBytes());
        benchmark::DoNotOptimize(texture.Data());
        benchmark::ClobberMemory();
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations() * texture.SizeInBytes()));
}

// Reading the string, a fresh texture, painting and the sprite: what a caller pays.
void WholeGetSprite(benchmark::State& pState) {
    const std::string chaineData = ChaineData();
    const int height = static_cast<int>(pState.range(0));
    for (auto _ : pState) benchmark::DoNotOptimize(GridTextureRenderer::GetSprite(chaineData, height));
}

// The one reader of grid strings, which the home rows, the grids and the pictures share.
void ReadGridString(benchmark::State& pState) {
    const std::string chaineData = ChaineData();
    std::string error;
    for (auto _ : pState) benchmark::DoNotOptimize(GridString::Read(chaineData, error));
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations() * chaineData.size()));
}

// The same string read a field at a time, as the reader falls back on for text it must explain.
void ReadGridStringFieldByField(benchmark::State& pState) {
    const std::string chaineData = ChaineData();
    std::string error;
    for (auto _ : pState) benchmark::DoNotOptimize(GridString::ReadFieldByField(chaineData, error));
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations() * chaineData.size()));
}

void EncodeJpeg(benchmark::State& pState) {
    const auto sprite = GridTextureRenderer::GetSprite(ChaineData(), static_cast<int>(pState.range(0)));
    for (auto _ : pState) {
        benchmark::DoNotOptimize(PictureEncoder::EncodeJpeg(*sprite->texture, PictureEncoder::DefaultJpegQuality));
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations() * sprite->texture->SizeInBytes()));
}

// One pass over the text, the least any reader of it must do.
std::uint8_t OnePass(std::string_view pText) {
    std::uint8_t sum = 0;
    for (char c : pText) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    return sum;
}

// What a caller pays for a picture against the memory limit: a home thumbnail
// against one pass over its string and a memset of its pixels; the exported
// picture against a memset of its pixels.
void PictureAgainstLimit(benchmark::State& pState) {
    const std::string chaineData = ChaineData();
    const int height = static_cast<int>(pState.range(0));
    const bool readsString = height < 1000;
    Texture limit = PictureTexture(height);
    int value = 0;
    MeasureAgainstLimit(
        pState, [&] { benchmark::DoNotOptimize(GridTextureRenderer::GetSprite(chaineData, height)); },
        [&] {
            if (readsString) benchmark::DoNotOptimize(OnePass(chaineData));
            std::memset(limit.Data(), ++value & 0xFF, limit.SizeInBytes());
            benchmark::DoNotOptimize(limit.Data());
            benchmark::ClobberMemory();
        });
}

// The painter alone into a picture already in memory, against a memset of it.
void PaintAgainstMemset(benchmark::State& pState) {
    const auto grid = Grid();
    Texture texture = PictureTexture(static_cast<int>(pState.range(0)));
    Texture limit = PictureTexture(static_cast<int>(pState.range(0)));
    int value = 0;
    MeasureAgainstLimit(
        pState,
        [&] {
            GridTextureRenderer::PaintPixels(grid, texture);
            benchmark::DoNotOptimize(texture.Data());
            benchmark::ClobberMemory();
        },
        [&] {
            std::memset(limit.Data(), ++value & 0xFF, limit.SizeInBytes());
            benchmark::DoNotOptimize(limit.Data());
            benchmark::ClobberMemory();
        });
}

}  // namespace

BENCHMARK(PictureAgainstLimit)->Arg(180)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintAgainstMemset)->Arg(180)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference)->Arg(180)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(Runs)->Arg(180)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memset)->Arg(180)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeGetSprite)->Arg(180)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadGridString)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadGridStringFieldByField)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeJpeg)->Arg(2048)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
