#pragma once

#include <optional>
#include <string>
#include <vector>

#include "canvas/GridString.h"
#include "engine/platform/PrintDocument.h"
#include "tutorials/TutoData.h"

// The printed pages of a drawing: the picture itself, large and centred on
// white paper, and for a tutorial's drawing a colour-by-number page (the
// outline of the triangles with the step numbers in them and a legend of
// number and colour) for crayons.
class DrawingPrintout {
public:
    static constexpr double kMarginMillimetres = 15.0;
    // Below the grid of a colour-by-number page, one row of the legend.
    static constexpr double kLegendRowMillimetres = 16.0;
    static constexpr double kLegendEntryMillimetres = 30.0;
    static constexpr double kSwatchMillimetres = 10.0;

    // pPaper turned to the shape of the grid: landscape for a wide grid.
    static PaperSize Oriented(const PaperSize& pPaper, int pLargeur, int pHauteur);

    static PrintDocument::Page PicturePage(const GridString& pGrid, const PaperSize& pPaper);
    // Steps whose colour the palette lacks get no number and no legend entry.
    static PrintDocument::Page NumberPage(const TutoData& pTutorial, const PaperSize& pPaper);

    // The picture page, then the colour-by-number page when pTutorial is given.
    static PrintDocument Document(const GridString& pGrid, const TutoData* pTutorial, const PaperSize& pPaper,
                                  const std::string& pTitle);

    // The tutorial a drawing was made from: of the tutorials of its grid size,
    // the one whose finished picture it matches on the most painted
    // triangles, at least half of them; none for a free drawing.
    static std::optional<TutoData> TutorialOf(const GridString& pGrid, const std::vector<std::string>& pTutorialLines);

    // The three corners of a triangle of a grid drawn with cells of pCell
    // points from (pLeft, pTop), rows counted from the bottom.
    static PrintDocument::Outline Corners(int pIndex, int pHauteur, double pCell, double pLeft, double pTop);
    // Where a number in a triangle goes: the centre of its inscribed circle.
    static Vector2 InnerCentre(const PrintDocument::Outline& pCorners);

private:
    struct Area {
        double left;
        double top;
        double cell;
    };
    static Area GridArea(int pLargeur, int pHauteur, double pLeft, double pTop, double pWidth, double pHeight);
    static void AddLegend(PrintDocument::Page& pPage, const std::vector<std::pair<int, Color>>& pEntries, double pTop,
                          double pWidth, int pPerRow);
};
