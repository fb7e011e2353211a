// Printing a drawing on the largest free-drawing grid (16x15, 480 triangles)
// and the largest tutorial grid (16x14): building the pages, writing them as a
// PDF with cairo, and an SVG page for the browser's print. The PDF's size in
// bytes is reported as a counter.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "canvas/GouachePalette.h"
#include "engine/platform/PrintSvgWriter.h"
#include "library/DrawingPrintout.h"
#include "platform/sdl/CairoPrintPainter.h"
#include "tutorials/TutorialDataLoading.h"
#include "tutorials/TutorialPicture.h"

namespace {
// Gives each cell two colours, one per triangle, so 16 by 15 yields 2 * 16 * 15 = 480 entries. The
// modulo wraps the index, so a palette shorter than the grid is reused from its start.
GridString Painted(int pLargeur, int pHauteur) {
    GridString grid{pLargeur, pHauteur, {}};
    for (int i = 0; i < 2 * pLargeur * pHauteur; ++i) grid.lstColors.push_back(GouachePalette::At(i % GouachePalette::Count()).color);
    return grid;
}

TutoData LargestTutorial() {
    std::ifstream in(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Tutorials.txt");
    std::stringstream text;
    text << in.rdbuf();
    TutoData largest;
    for (const std::string& line : TutorialDataLoading::SplitLines(text.str())) {
        TutoData tutorial(line);
        // Size is compared as a cell count, and strictly, so the first of equals stays: 16x14 (224
        // cells) replaces 15x14 (210), but a later 14x16 does not replace it.
        if (tutorial.largeur * tutorial.hauteur > largest.largeur * largest.hauteur) largest = tutorial;
    }
    return largest;
}

void BuildPages(benchmark::State& pState) {
    const GridString grid = Painted(16, 15);
    // The grid is made before the loop, so only the page building is timed; DoNotOptimize keeps
    // the compiler from dropping the unused result.
    for (auto _ : pState) benchmark::DoNotOptimize(DrawingPrintout::Document(grid, nullptr, PaperSize::A4(), "bench"));
}
BENCHMARK(BuildPages);

void BuildPagesWithColourByNumber(benchmark::State& pState) {
    const TutoData tutorial = LargestTutorial();
    // The colours come from the same tutorial that is passed to Document, so the grid and its
    // numbers match.
    const GridString grid = TutorialPicture::FinalColors(tutorial);
    for (auto _ : pState) benchmark::DoNotOptimize(DrawingPrintout::Document(grid, &tutorial, PaperSize::A4(), "bench"));
}
BENCHMARK(BuildPagesWithColourByNumber);

void WritePdf(benchmark::State& pState) {
    const TutoData tutorial = LargestTutorial();
    const bool numbers = pState.range(0) != 0;
    // Arg(0) prints the 480-triangle grid without a tutorial, Arg(1) the largest tutorial with
    // one. Built here, the pages stay out of the timing.
    const PrintDocument document = numbers ? DrawingPrintout::Document(TutorialPicture::FinalColors(tutorial), &tutorial, PaperSize::A4(), "bench")
                                           : DrawingPrintout::Document(Painted(16, 15), nullptr, PaperSize::A4(), "bench");
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_printing.pdf";
    std::string error;
    for (auto _ : pState) {
        if (!CairoPrintPainter::WritePdf(document, file, error)) pState.SkipWithError(error.c_str());
    }
    // The size has to be read before the file is removed, since file_size throws when the file is
    // missing.
    pState.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(WritePdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void WriteSvg(benchmark::State& pState) {
    const PrintDocument document = DrawingPrintout::Document(Painted(16, 15), nullptr, PaperSize::A4(), "bench");
    std::size_t bytes = 0;
    // Only the first page is written, so svg_bytes is the length of one page, not of the whole
    // document.
    for (auto _ : pState) bytes = PrintSvgWriter::PageSvg(document, document.lstPages.front()).size();
    pState.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WriteSvg);
}  // namespace

BENCHMARK_MAIN();
