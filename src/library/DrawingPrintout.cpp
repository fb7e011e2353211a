/*
 * Lays out a grid of coloured triangles on paper, in points. Document turns the paper to the
 * grid's shape, then adds the picture page and, given a tutorial, the numbered one. Both pages fit
 * their cells with GridArea and take triangle shapes from Corners, so for equal grid sizes an
 * index means the same triangle on both. TutorialOf finds the tutorial to pass in by comparing
 * finished colours index by index.
 */
#include "library/DrawingPrintout.h"

#include <algorithm>
#include <cmath>

#include "canvas/GouachePalette.h"
#include "engine/Log.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialPicture.h"

namespace {
constexpr double kMm = PaperSize::kPointsPerMillimetre;
// Light enough for crayons to cover, dark enough to see on any printer.
const Color kOutlineInk = Color(0.45f, 0.45f, 0.45f, 1.0f);
constexpr float kOutlineWidth = 0.6f;
constexpr double kNumberShare = 0.3;
constexpr double kLegendTextPoints = 16.0;

// A cell has two halves, so 6 by 8 cells make 96 triangles. A side of zero or less gives 0, on
// which the page builders return before they divide by a side.
int TriangleCount(int pLargeur, int pHauteur) { return pLargeur > 0 && pHauteur > 0 ? 2 * pLargeur * pHauteur : 0; }

Vector2 Point(double pX, double pY) { return {static_cast<float>(pX), static_cast<float>(pY)}; }
}  // namespace

PaperSize DrawingPrintout::Oriented(const PaperSize& pPaper, int pLargeur, int pHauteur) {
    PaperSize paper = pPaper;
    const bool wide = pLargeur > pHauteur;
    if (wide != (paper.width > paper.height)) std::swap(paper.width, paper.height);
    return paper;
}

PrintDocument::Outline DrawingPrintout::Corners(int pIndex, int pHauteur, double pCell, double pLeft, double pTop) {
    // Index 2 x (column x rows + row) is one half of a cell, + 1 the other;
    // the diagonal alternates from cell to cell as on the screen's grid.
    const int cellIndex = pIndex / 2;
    // With 8 rows, index 21 is the odd half of cell 10: column 1, row 2, whose top edge lies 8 - 1
    // - 2 = 5 cells below pTop.
    const int column = cellIndex / pHauteur;
    const int row = cellIndex % pHauteur;
    const double x = pLeft + column * pCell;
    const double y = pTop + (pHauteur - 1 - row) * pCell;
    const Vector2 topLeft = Point(x, y), topRight = Point(x + pCell, y);
    const Vector2 bottomLeft = Point(x, y + pCell), bottomRight = Point(x + pCell, y + pCell);
    const bool odd = pIndex % 2 == 1;
    // Cells with an even sum are cut from top left to bottom right, the others from bottom left to
    // top right. The first corner listed is the right angle in all four cases.
    if ((column + row) % 2 == 0) {
        return odd ? PrintDocument::Outline{bottomLeft, topLeft, bottomRight} : PrintDocument::Outline{topRight, topLeft, bottomRight};
    }
    return odd ? PrintDocument::Outline{topLeft, bottomLeft, topRight} : PrintDocument::Outline{bottomRight, bottomLeft, topRight};
}

Vector2 DrawingPrintout::InnerCentre(const PrintDocument::Outline& pCorners) {
    // Each corner is weighted by the length of the side opposite it. For a half cell of side 1 the
    // weights are 1.414, 1 and 1, which puts the point 0.29 from both short sides.
    const float a = (pCorners.b - pCorners.c).Magnitude();
    const float b = (pCorners.c - pCorners.a).Magnitude();
    const float c = (pCorners.a - pCorners.b).Magnitude();
    return (pCorners.a * a + pCorners.b * b + pCorners.c * c) / (a + b + c);
}

DrawingPrintout::Area DrawingPrintout::GridArea(int pLargeur, int pHauteur, double pLeft, double pTop, double pWidth,
                                                double pHeight) {
    // The smaller quotient fits both ways, and the slack is split evenly: 10 by 4 cells in 100 by
    // 80 points get cells of 10 and start 20 below pTop.
    const double cell = std::min(pWidth / pLargeur, pHeight / pHauteur);
    return {pLeft + (pWidth - cell * pLargeur) * 0.5, pTop + (pHeight - cell * pHauteur) * 0.5, cell};
}

PrintDocument::Page DrawingPrintout::PicturePage(const GridString& pGrid, const PaperSize& pPaper) {
    PrintDocument::Page page;
    const int count = TriangleCount(pGrid.largeur, pGrid.hauteur);
    // Too few colours leave the page empty, because the loop below reads one for every triangle.
    // Surplus colours are ignored.
    if (count == 0 || static_cast<int>(pGrid.lstColors.size()) < count) return page;
    const double margin = kMarginMillimetres * kMm;
    const Area area = GridArea(pGrid.largeur, pGrid.hauteur, margin, margin, pPaper.width - 2 * margin, pPaper.height - 2 * margin);
    page.lstTriangles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const PrintDocument::Outline corners = Corners(i, pGrid.hauteur, area.cell, area.left, area.top);
        page.lstTriangles.push_back({corners.a, corners.b, corners.c, pGrid.lstColors[static_cast<std::size_t>(i)]});
    }
    return page;
}

PrintDocument::Page DrawingPrintout::NumberPage(const TutoData& pTutorial, const PaperSize& pPaper) {
    PrintDocument::Page page;
    page.ink = kOutlineInk;
    page.outlineWidth = kOutlineWidth;
    const int count = TriangleCount(pTutorial.largeur, pTutorial.hauteur);
    if (count == 0) return page;
    // Later steps paint over earlier ones, as in the finished picture.
    std::vector<int> stepOf(static_cast<std::size_t>(count), 0);
    std::vector<std::pair<int, Color>> legend;
    for (std::size_t s = 0; s < pTutorial.lstSteps.size(); ++s) {
        const TutoDataStep& step = *pTutorial.lstSteps[s];
        // A skipped step still uses up its number: if the second of three has no palette colour,
        // the legend shows 1 and 3.
        if (step.colorIndex < 0 || step.colorIndex >= GouachePalette::Count()) continue;
        const int number = static_cast<int>(s) + 1;
        legend.emplace_back(number, GouachePalette::At(step.colorIndex).color);
        for (int32_t index : step.lstTriangleIndex) {
            // Indices outside the grid are dropped. A triangle left at 0 belongs to no numbered
            // step and is outlined without a number.
            if (index >= 0 && index < count) stepOf[static_cast<std::size_t>(index)] = number;
        }
    }
    const double margin = kMarginMillimetres * kMm;
    const double width = pPaper.width - 2 * margin;
    // At least one entry a row keeps the divisions by perRow valid on narrow paper. Paper 200 mm
    // wide leaves 170 mm, so 5 entries a row; 12 steps then take (12 + 4) / 5 = 3 rows, 48 mm.
    const int perRow = std::max(1, static_cast<int>(width / (kLegendEntryMillimetres * kMm)));
    const int legendRows = legend.empty() ? 0 : (static_cast<int>(legend.size()) + perRow - 1) / perRow;
    const double legendHeight = legendRows * kLegendRowMillimetres * kMm;
    const double gridHeight = pPaper.height - 2 * margin - legendHeight;
    Area area = GridArea(pTutorial.largeur, pTutorial.hauteur, margin, margin, width, gridHeight);
    // The grid and its legend are one group, centred on the page.
    const double gridDrawnHeight = area.cell * pTutorial.hauteur;
    // Replaces the top from GridArea, which centred the grid only in the room above the legend;
    // left and cell stay.
    area.top = (pPaper.height - gridDrawnHeight - legendHeight) * 0.5;
    for (int i = 0; i < count; ++i) {
        const PrintDocument::Outline corners = Corners(i, pTutorial.hauteur, area.cell, area.left, area.top);
        page.lstOutlines.push_back(corners);
        const int number = stepOf[static_cast<std::size_t>(i)];
        if (number == 0) continue;
        const std::string text = std::to_string(number);
        const double size = area.cell * kNumberShare * (text.size() > 1 ? 0.8 : 1.0);
        page.lstTexts.push_back({InnerCentre(corners), static_cast<float>(size), text});
    }
    AddLegend(page, legend, area.top + gridDrawnHeight, width, perRow);
    return page;
}

void DrawingPrintout::AddLegend(PrintDocument::Page& pPage, const std::vector<std::pair<int, Color>>& pEntries, double pTop,
                                double pWidth, int pPerRow) {
    const double margin = kMarginMillimetres * kMm;
    const double entry = kLegendEntryMillimetres * kMm;
    const double swatch = kSwatchMillimetres * kMm;
    const double row = kLegendRowMillimetres * kMm;
    for (std::size_t i = 0; i < pEntries.size(); ++i) {
        const int line = static_cast<int>(i) / pPerRow;
        const int place = static_cast<int>(i) % pPerRow;
        // The last line may be short: 12 entries at 5 a row leave 12 - 10 = 2 for it, and its
        // margins widen accordingly.
        const int inLine = std::min(pPerRow, static_cast<int>(pEntries.size()) - line * pPerRow);
        // Each line of entries is centred under the grid.
        const double left = margin + (pWidth - inLine * entry) * 0.5 + place * entry;
        const double middle = pTop + line * row + row * 0.5;
        // In an entry 30 mm wide the number stands at 9 mm and the swatch runs from 15 to 25 mm,
        // both level with the line's middle.
        pPage.lstTexts.push_back({Point(left + entry * 0.3, middle), static_cast<float>(kLegendTextPoints),
                                  std::to_string(pEntries[i].first)});
        pPage.lstSquares.push_back({Point(left + entry * 0.5, middle - swatch * 0.5), static_cast<float>(swatch), pEntries[i].second});
    }
}

PrintDocument DrawingPrintout::Document(const GridString& pGrid, const TutoData* pTutorial, const PaperSize& pPaper,
                                        const std::string& pTitle) {
    PrintDocument document;
    document.title = pTitle;
    document.paper = Oriented(pPaper, pGrid.largeur, pGrid.hauteur);
    document.lstPages.push_back(PicturePage(pGrid, document.paper));
    if (pTutorial) document.lstPages.push_back(NumberPage(*pTutorial, document.paper));
    return document;
}

std::optional<TutoData> DrawingPrintout::TutorialOf(const GridString& pGrid, const std::vector<std::string>& pTutorialLines) {
    std::optional<TutoData> best;
    int bestMatches = 0;
    for (const std::string& line : pTutorialLines) {
        TutoData tutorial(line);
        if (tutorial.largeur != pGrid.largeur || tutorial.hauteur != pGrid.hauteur) continue;
        const GridString finished = TutorialPicture::FinalColors(tutorial);
        if (finished.lstColors.size() > pGrid.lstColors.size()) continue;
        int painted = 0;
        int matches = 0;
        for (std::size_t i = 0; i < finished.lstColors.size(); ++i) {
            // White in the finished picture counts as unpainted, so blank triangles do not raise
            // the score.
            if (finished.lstColors[i] == Color::White()) continue;
            ++painted;
            if (finished.lstColors[i] == pGrid.lstColors[i]) ++matches;
        }
        // With 9 painted triangles 5 matches qualify (10 >= 9) and 4 do not. The strict comparison
        // with bestMatches keeps the earlier tutorial on a tie.
        if (painted > 0 && 2 * matches >= painted && matches > bestMatches) {
            best = std::move(tutorial);
            bestMatches = matches;
        }
    }
    return best;
}
