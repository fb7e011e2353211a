#include "canvas/GridTextureRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/Log.h"

namespace {

// Bytes of one colour repeated 16 times: a whole number of pixels that
// copies as three 16-byte blocks.
constexpr int PatternPixels = 16;
constexpr int PatternBytes = PatternPixels * 3;

std::string GridName(int pNbColumns, int pNbRows) {
    return std::to_string(pNbColumns) + "x" + std::to_string(pNbRows);
}

std::size_t TriangleCount(const GridString& pGrid) {
    return static_cast<std::size_t>(pGrid.largeur) * static_cast<std::size_t>(pGrid.hauteur) * 2;
}

// Cell arithmetic in single precision, shared by both painters so that they
// place every corner on the same float.
struct Cell {
    int column;
    int row;
    Vector2 coinA;  // the odd triangle's corner, on the cell's left edge
    Vector2 coinB;  // the even triangle's corner, on its right edge
};

int ColumnOf(int pX, int pWidth, int pNbColumns) {
    const int column = static_cast<int>(static_cast<float>(pX) / static_cast<float>(pWidth) * static_cast<float>(pNbColumns));
    return std::min(column, pNbColumns - 1);
}

int RowOf(int pY, int pHeight, int pNbRows) {
    const int row = static_cast<int>(static_cast<float>(pNbRows) * (static_cast<float>(pY) / static_cast<float>(pHeight)));
    return std::min(row, pNbRows - 1);
}

Cell CellAt(int pColumn, int pRow, float pCellSize) {
    const float half = pCellSize * 0.5f;
    const Vector2 centre(half + pCellSize * static_cast<float>(pColumn), half + pCellSize * static_cast<float>(pRow));
    if ((pColumn + pRow) % 2 == 0) return {pColumn, pRow, centre + Vector2(-half, -half), centre + Vector2(half, half)};
    return {pColumn, pRow, centre + Vector2(-half, half), centre + Vector2(half, -half)};
}

float CellSize(int pHeight, int pNbRows) {
    return static_cast<float>(pHeight) / static_cast<float>(pNbRows);
}

bool IsNearerToFirst(Vector2 pPoint, Vector2 pCoin1, Vector2 pCoin2) {
    return (pPoint - pCoin1).Magnitude() < (pPoint - pCoin2).Magnitude();
}

// The squared magnitude exactly as Magnitude() sums it before its root.
float SquaredDistance(Vector2 pFrom, Vector2 pTo) {
    const Vector2 gap = pFrom - pTo;
    return gap.x * gap.x + gap.y * gap.y;
}

// IsNearerToFirst, taking the roots only when they could matter: the float
// roots of two squares more than 2^-21 apart (relatively) keep their order,
// while closer ones may round to the same root, which is not "nearer".
bool IsNearerToFirstQuick(Vector2 pPoint, Vector2 pCoin1, Vector2 pCoin2) {
    const float first = SquaredDistance(pPoint, pCoin1);
    const float second = SquaredDistance(pPoint, pCoin2);
    if (!(first < second)) return false;
    if (static_cast<double>(second) > static_cast<double>(first) * (1.0 + 0x1p-21)) return true;
    return std::sqrt(first) < std::sqrt(second);
}

// The byte SetPixel writes for a component: the nearest of 0..255, halves
// away from zero; the double sum is exact for every float. NaN gives 0.
std::uint64_t ByteOf(float pComponent) {
    const float clamped = pComponent > 0.0f ? std::min(pComponent, 1.0f) : 0.0f;
    return static_cast<std::uint64_t>(static_cast<double>(clamped * 255.0f) + 0.5);
}

// Eight bytes of a repeated pixel starting with the given three bytes.
std::uint64_t RepeatedPixel(std::uint64_t pFirst, std::uint64_t pSecond, std::uint64_t pThird) {
    return (pFirst | pSecond << 8 | pThird << 16) * 0x0001000001000001ULL;
}

// 16 pixels of a colour; their eight-byte words start at pixel phases 0, 2, 1, 0, 2, 1.
void WritePattern(const Color& pColor, std::uint8_t* pPattern) {
    const std::uint64_t r = ByteOf(pColor.r), g = ByteOf(pColor.g), b = ByteOf(pColor.b);
    const std::uint64_t words[3] = {RepeatedPixel(r, g, b), RepeatedPixel(b, r, g), RepeatedPixel(g, b, r)};
    for (int word = 0; word < PatternBytes / 8; ++word) std::memcpy(pPattern + word * 8, &words[word % 3], 8);
}

// The pattern of every triangle. A drawing holds a handful of paint colours
// many times over: triangles of the same colour share one pattern. The
// colour that followed a colour last time is tried first, which finds the
// next one at once along runs and repeating stripes.
class Patterns {
public:
    Patterns(const std::vector<Color>& pColors, std::size_t pCount) : lstOfTriangle(pCount) {
        // Room for every pattern up front: the pointers handed out stay valid.
        bytes.reserve(pCount * PatternBytes);
        for (std::size_t i = 0; i < pCount; ++i) lstOfTriangle[i] = bytes.data() + IndexOf(pColors[i]) * PatternBytes;
    }
    // A palette already made, and the entry of every triangle in it.
    Patterns(const std::vector<Color>& pPalette, const std::vector<std::uint16_t>& pEntries)
        : bytes(pPalette.size() * PatternBytes), lstOfTriangle(pEntries.size()) {
        for (std::size_t i = 0; i < pPalette.size(); ++i) WritePattern(pPalette[i], bytes.data() + i * PatternBytes);
        for (std::size_t i = 0; i < pEntries.size(); ++i) lstOfTriangle[i] = bytes.data() + pEntries[i] * PatternBytes;
    }
    const std::uint8_t* Of(std::size_t pTriangle) const { return lstOfTriangle[pTriangle]; }

private:
    static bool Same(const Color& pFirst, const Color& pSecond) { return std::memcmp(&pFirst, &pSecond, sizeof pFirst) == 0; }

    std::size_t IndexOf(const Color& pColor) {
        if (!lstColors.empty()) {
            if (Same(lstColors[last], pColor)) return last;
            const std::size_t predicted = lstFollower[last];
            if (predicted < lstColors.size() && Same(lstColors[predicted], pColor)) return last = predicted;
        }
        std::size_t found = lstColors.size();
        // Past a few dozen colours the search would cost more than the patterns.
        if (lstColors.size() <= kSearched) {
            for (std::size_t i = 0; i < lstColors.size(); ++i) {
                if (Same(lstColors[i], pColor)) {
                    found = i;
                    break;
                }
            }
        }
        if (found == lstColors.size()) {
            lstColors.push_back(pColor);
            lstFollower.push_back(kNone);
            bytes.resize(bytes.size() + PatternBytes);
            WritePattern(pColor, bytes.data() + bytes.size() - PatternBytes);
        }
        if (last < lstFollower.size()) lstFollower[last] = found;
        return last = found;
    }

    static constexpr std::size_t kSearched = 64;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<Color> lstColors;
    std::vector<std::size_t> lstFollower;
    std::vector<std::uint8_t> bytes;
    std::vector<const std::uint8_t*> lstOfTriangle;
    std::size_t last = 0;
};

// First pixel of every cell along one side, and the pixel count as the last
// entry. The cell of a pixel never decreases along the side, so each start is
// found from its estimate in a step or two.
std::vector<int> CellStarts(int pPixels, int pCells, int (*pCellOf)(int, int, int)) {
    std::vector<int> starts(static_cast<std::size_t>(pCells) + 1, pPixels);
    for (int cell = 0; cell < pCells; ++cell) {
        int pixel = static_cast<int>(static_cast<std::int64_t>(cell) * pPixels / pCells);
        while (pixel > 0 && pCellOf(pixel - 1, pPixels, pCells) >= cell) --pixel;
        while (pixel < pPixels && pCellOf(pixel, pPixels, pCells) < cell) ++pixel;
        starts[static_cast<std::size_t>(cell)] = pixel;
    }
    return starts;
}

// Whole patterns, spilling up to 45 bytes past the run onto pixels that are
// painted later (runs go left to right, rows upwards); near the end of the
// pixels the run is written exactly.
void FillRun(std::uint8_t* pDestination, int pCount, const std::uint8_t* pPattern, const std::uint8_t* pEnd) {
    std::uint8_t* const stop = pDestination + static_cast<std::ptrdiff_t>(pCount) * 3;
    if (pEnd - stop >= PatternBytes) {
        for (; pDestination < stop; pDestination += PatternBytes) std::memcpy(pDestination, pPattern, PatternBytes);
        return;
    }
    for (; pCount >= PatternPixels; pCount -= PatternPixels, pDestination += PatternBytes) {
        std::memcpy(pDestination, pPattern, PatternBytes);
    }
    std::memcpy(pDestination, pPattern, static_cast<std::size_t>(pCount) * 3);
}

// One cell as the run painter sees it. Along a pixel row y the corners are
// equally far at x = splitAtZero + splitSlope × y (exact arithmetic on the
// float corners); left of it corner A is nearer.
struct CellRun {
    int x0;
    int x1;
    Cell cell;
    double splitAtZero;
    double splitSlope;
    double sureBeyond;  // a split further than this from the middle of a pixel is sure
    const std::uint8_t* odd;
    const std::uint8_t* even;
};

CellRun CellRunOf(const Cell& pCell, int pX0, int pX1, const std::uint8_t* pOdd, const std::uint8_t* pEven) {
    const double ax = pCell.coinA.x, ay = pCell.coinA.y, bx = pCell.coinB.x, by = pCell.coinB.y;
    const double halfGap = (bx * bx + by * by - ax * ax - ay * ay) * 0.5;
    const double band = std::min(0.25, 1e-4 * (bx - ax));
    return {pX0, pX1, pCell, halfGap / (bx - ax), -(by - ay) / (bx - ax), 0.5 - band, pOdd, pEven};
}

// Splits are shifted positive so that truncation floors them: cheaper than floor().
constexpr double SplitShift = 1 << 22;

// Float rounding can sway only a pixel within about 1e-6 cell sizes of the
// split (the squared distances carry a relative error of a few 2^-24); a pixel
// within a hundred times that, and never more than a quarter pixel, is decided
// by the per-pixel rule.
inline int FirstEvenPixel(const CellRun& pRun, int pY) {
    const double shifted = pRun.splitAtZero + pRun.splitSlope * pY + SplitShift;
    const auto below = static_cast<std::int64_t>(shifted);
    const double fraction = shifted - static_cast<double>(below);
    std::int64_t firstEven = below + 1 - static_cast<std::int64_t>(SplitShift);
    if (std::abs(fraction - 0.5) > pRun.sureBeyond) {
        const std::int64_t nearest = fraction < 0.5 ? firstEven - 1 : firstEven;
        if (nearest >= pRun.x0 && nearest < pRun.x1) {
            const Vector2 point(static_cast<float>(nearest), static_cast<float>(pY));
            firstEven = IsNearerToFirstQuick(point, pRun.cell.coinA, pRun.cell.coinB) ? nearest + 1 : nearest;
        } else {
            firstEven = nearest;
        }
    }
    return static_cast<int>(std::clamp<std::int64_t>(firstEven, pRun.x0, pRun.x1));
}

// Pixels written exactly, nothing past them: those that change from one
// pixel row to another, painted after the rest of their row. Past five
// pixels, sixteen bytes at a time, every store starting on a whole pixel but
// the last, which ends on the last byte and starts as far into the pattern.
void SetPixels(std::uint8_t* pDestination, int pCount, const std::uint8_t* pPattern) {
    const int bytes = pCount * 3;
    if (bytes < 16) {
        for (int pixel = 0; pixel < pCount; ++pixel) std::memcpy(pDestination + pixel * 3, pPattern, 3);
        return;
    }
    for (int at = 0; at < bytes - 16; at += 15) std::memcpy(pDestination + at, pPattern, 16);
    std::memcpy(pDestination + bytes - 16, pPattern + (bytes - 16) % 3, 16);
}

bool SameColour(const std::uint8_t* pFirst, const std::uint8_t* pSecond) { return std::memcmp(pFirst, pSecond, 3) == 0; }

// Rows copied at once by the large-picture painter: a copy this large is
// made without first reading the lines it writes, which halves the traffic of
// a picture that does not stay in the caches.
constexpr int BlockRows = 8;

// Changes, in a row copied from an earlier row of the same band, the pixels
// between each cell's split there (pWas) and its split here.
void MoveSplits(std::uint8_t* pRow, int pY, const std::vector<CellRun>& pRuns, const int* pWas, int* pNow) {
    for (std::size_t c = 0; c < pRuns.size(); ++c) {
        const CellRun& run = pRuns[c];
        if (SameColour(run.odd, run.even)) continue;
        const int firstEven = FirstEvenPixel(run, pY);
        const int was = pWas[c];
        if (firstEven > was) {
            SetPixels(pRow + was * 3, firstEven - was, run.odd);
        } else if (firstEven < was) {
            SetPixels(pRow + firstEven * 3, was - firstEven, run.even);
        }
        pNow[c] = firstEven;
    }
}

// One band of cells (a row of the grid) over its pixel rows: the first row as
// runs, each row above it a copy of a row below with only the pixels between
// every cell's old and new split changed: the row just below, or, once the
// band is that high, the block of BlockRows rows below copied as one. A cell
// of one colour has no split to follow. pSplits keeps the splits of the last
// BlockRows rows, row y's at (y - pY0) % BlockRows.
void PaintBand(std::uint8_t* pData, std::size_t pRowBytes, int pY0, int pY1, const std::vector<CellRun>& pRuns,
               std::vector<int>& pSplits, const std::uint8_t* pEnd) {
    if (pY0 >= pY1) return;
    const std::size_t cells = pRuns.size();
    pSplits.assign(cells * BlockRows, 0);
    const auto splitsOf = [&pSplits, cells, pY0](int pY) { return pSplits.data() + cells * static_cast<std::size_t>((pY - pY0) % BlockRows); };
    const auto row = [pData, pRowBytes](int pY) { return pData + pRowBytes * static_cast<std::size_t>(pY); };
    std::uint8_t* line = row(pY0);
    for (std::size_t c = 0; c < cells; ++c) {
        const CellRun& run = pRuns[c];
        const int firstEven = SameColour(run.odd, run.even) ? run.x1 : FirstEvenPixel(run, pY0);
        FillRun(line + run.x0 * 3, firstEven - run.x0, run.odd, pEnd);
        FillRun(line + firstEven * 3, run.x1 - firstEven, run.even, pEnd);
        splitsOf(pY0)[c] = firstEven;
    }
    for (int y = pY0 + 1; y < pY1;) {
        if (y - pY0 >= BlockRows && y + BlockRows <= pY1) {
            std::memcpy(row(y), row(y - BlockRows), pRowBytes * BlockRows);
            // Row y - BlockRows shares row y's place among the kept splits.
            for (int block = 0; block < BlockRows; ++block, ++y) MoveSplits(row(y), y, pRuns, splitsOf(y), splitsOf(y));
            continue;
        }
        std::memcpy(row(y), row(y - 1), pRowBytes);
        MoveSplits(row(y), y, pRuns, splitsOf(y - 1), splitsOf(y));
        ++y;
    }
}

// Cells of a whole number of pixels, at most this many a side: every corner
// and squared distance is then an exact integer, and their float roots are
// far enough apart to keep their order.
constexpr int MaxWholeCell = 256;

// The side of the cells when each cell is that whole number of pixels, from
// the same cell starts the per-pixel rule gives; 0 otherwise.
int WholeCellSide(float pCellSize, const std::vector<int>& pColumnStarts, const std::vector<int>& pRowStarts) {
    const int side = static_cast<int>(pCellSize);
    if (side < 1 || side > MaxWholeCell || static_cast<float>(side) != pCellSize) return 0;
    for (std::size_t c = 0; c < pColumnStarts.size(); ++c) {
        if (pColumnStarts[c] != static_cast<int>(c) * side) return 0;
    }
    for (std::size_t r = 0; r < pRowStarts.size(); ++r) {
        if (pRowStarts[r] != static_cast<int>(r) * side) return 0;
    }
    return side;
}

// Whole cells: at cell pixel (u, v) the rule reduces to u + v < side for a
// cell cut from top-left to bottom-right (c + r even) and to u < v for the
// others, so from one pixel row to the next one pixel of each cell changes:
// at u = side - v to the even colour, or at u = v - 1 to the odd one. Each
// band of cells paints its first row; then row v of every band in turn is a
// copy of the row below with those pixels changed, in cells of two colours
// only. Going across the bands before going up lets the stores of a row
// land before the row is read again. From v = 2 on the pixel after the
// changed one is in the same cell and already of the even colour, so one
// four-byte store changes the pixel and rewrites that byte as it was.
void PaintWholeCells(std::uint8_t* pData, const std::uint8_t* pEnd, int pNbColumns, int pNbRows, int pSide,
                     const Patterns& pPatterns) {
    struct Change {
        std::ptrdiff_t at;      // from the band's first row, where the pixel would be at v = 0
        std::ptrdiff_t stride;  // and how far it moves for each row
        std::uint8_t colour[4];  // its new colour and the even colour's red
    };
    const std::size_t rowBytes = static_cast<std::size_t>(pNbColumns) * pSide * 3;
    const std::size_t bandBytes = rowBytes * static_cast<std::size_t>(pSide);
    std::vector<Change> changes;
    changes.reserve(static_cast<std::size_t>(pNbColumns) * static_cast<std::size_t>(pNbRows));
    // Where each band's changes start in the list, and the end of the last.
    std::vector<std::size_t> bandChanges(static_cast<std::size_t>(pNbRows) + 1, 0);
    for (int row = 0; row < pNbRows; ++row) {
        std::uint8_t* line = pData + bandBytes * static_cast<std::size_t>(row);
        for (int column = 0; column < pNbColumns; ++column) {
            const std::size_t k = static_cast<std::size_t>(pNbRows) * column + row;
            const bool cutDown = (column + row) % 2 == 0;
            const int firstEven = cutDown ? pSide : 0;
            const std::uint8_t* odd = pPatterns.Of(2 * k + 1);
            const std::uint8_t* even = pPatterns.Of(2 * k);
            const std::ptrdiff_t left = static_cast<std::ptrdiff_t>(column) * pSide * 3;
            FillRun(line + left, firstEven, odd, pEnd);
            FillRun(line + left + firstEven * 3, pSide - firstEven, even, pEnd);
            if (SameColour(odd, even)) continue;
            // Filled in place: a copy of a struct just written byte by byte stalls the loads.
            Change& change = changes.emplace_back();
            change.at = static_cast<std::ptrdiff_t>(bandBytes) * row + left + (cutDown ? pSide * 3 : -3);
            change.stride = static_cast<std::ptrdiff_t>(rowBytes) + (cutDown ? -3 : 3);
            std::memcpy(change.colour, cutDown ? even : odd, 3);
            change.colour[3] = even[0];
        }
        bandChanges[static_cast<std::size_t>(row) + 1] = changes.size();
    }
    for (int v = 1; v < pSide; ++v) {
        for (int row = 0; row < pNbRows; ++row) {
            std::uint8_t* next = pData + bandBytes * static_cast<std::size_t>(row) + rowBytes * static_cast<std::size_t>(v);
            std::memcpy(next, next - rowBytes, rowBytes);
            const Change* first = changes.data() + bandChanges[static_cast<std::size_t>(row)];
            const Change* last = changes.data() + bandChanges[static_cast<std::size_t>(row) + 1];
            if (v == 1) {
                for (const Change* change = first; change < last; ++change) {
                    std::memcpy(pData + change->at + change->stride, change->colour, 3);
                }
                continue;
            }
            for (const Change* change = first; change < last; ++change) {
                std::memcpy(pData + change->at + change->stride * v, change->colour, 4);
            }
        }
    }
}

// Every pixel of a picture of the grid's size.
void PaintAll(int pLargeur, int pHauteur, const Patterns& pPatterns, Texture& pTexture) {
    const int width = pTexture.Width();
    const int height = pTexture.Height();
    const float cellSize = CellSize(height, pHauteur);
    const std::vector<int> columnStarts = CellStarts(width, pLargeur, ColumnOf);
    const std::vector<int> rowStarts = CellStarts(height, pHauteur, RowOf);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::uint8_t* end = pTexture.Data() + pTexture.SizeInBytes();
    if (const int side = WholeCellSide(cellSize, columnStarts, rowStarts)) {
        PaintWholeCells(pTexture.Data(), end, pLargeur, pHauteur, side, pPatterns);
        return;
    }
    std::vector<CellRun> runs;
    std::vector<int> splits;
    for (int row = 0; row < pHauteur; ++row) {
        runs.clear();
        for (int column = 0; column < pLargeur; ++column) {
            const std::size_t k = static_cast<std::size_t>(pHauteur) * column + row;
            runs.push_back(CellRunOf(CellAt(column, row, cellSize), columnStarts[column], columnStarts[column + 1],
                                     pPatterns.Of(2 * k + 1), pPatterns.Of(2 * k)));
        }
        PaintBand(pTexture.Data(), rowBytes, rowStarts[row], rowStarts[row + 1], runs, splits, end);
    }
}

// The picture's width, or 0 (and why in pError) when the size is refused.
int CheckedWidth(int pLargeur, int pHauteur, int pHeight, std::string& pError) {
    if (pHeight < 1 || pHeight > GridTextureRenderer::MaxPictureSide) {
        pError = "height " + std::to_string(pHeight) + " is outside 1.." + std::to_string(GridTextureRenderer::MaxPictureSide);
        return 0;
    }
    const int width = GridTextureRenderer::PictureWidth(pLargeur, pHauteur, pHeight);
    if (width < 1 || width > GridTextureRenderer::MaxPictureSide) {
        pError = "a " + GridName(pLargeur, pHauteur) + " grid at height " + std::to_string(pHeight) + " would be " +
                 std::to_string(width) + " pixels wide, outside 1.." + std::to_string(GridTextureRenderer::MaxPictureSide);
        return 0;
    }
    return width;
}

}  // namespace

std::shared_ptr<Sprite> GridTextureRenderer::GetSprite(std::string_view pChaineData, int pHeight) {
    std::string error;
    // Well-formed text goes from its palette to the pixels, without a colour per triangle between.
    int largeur = 0, hauteur = 0;
    std::vector<Color> palette;
    std::vector<std::uint16_t> entries;
    if (GridString::ReadPalette(pChaineData, largeur, hauteur, palette, entries)) {
        const int width = CheckedWidth(largeur, hauteur, pHeight, error);
        if (width == 0) {
            Log::Error("GridTextureRenderer: no picture: " + error);
            return nullptr;
        }
        // PaintAll writes every byte.
        auto texture = std::make_shared<Texture>(width, pHeight, Texture::Unset{});
        PaintAll(largeur, hauteur, Patterns(palette, entries), *texture);
        texture->Apply();
        return Sprite::Create(texture, {0.5f, 0.5f});
    }
    const auto grid = GridString::Read(pChaineData, error);
    return SpriteOrNull(grid, pHeight, error);
}

std::shared_ptr<Sprite> GridTextureRenderer::GetSpriteForTutorialEditorStepItem(
    const Color& pStepColor, const std::vector<int>& pLstTriangleIndex, int pNbColumns, int pNbRows, int pHeight) {
    std::string error;
    const auto grid = StepColors(pStepColor, pLstTriangleIndex, pNbColumns, pNbRows, error);
    return SpriteOrNull(grid, pHeight, error);
}

Color GridTextureRenderer::PaintTriangle(Vector2 pPoint, Vector2 pCoin1, Vector2 pCoin2, const Color& pColor1,
                                         const Color& pColor2) {
    return IsNearerToFirst(pPoint, pCoin1, pCoin2) ? pColor1 : pColor2;
}

std::optional<GridString> GridTextureRenderer::StepColors(const Color& pStepColor,
                                                                               const std::vector<int>& pLstTriangleIndex,
                                                                               int pNbColumns, int pNbRows,
                                                                               std::string& pError) {
    if (pNbColumns < 1 || pNbRows < 1 || pNbColumns > GridString::MaxSide || pNbRows > GridString::MaxSide) {
        pError = "a " + GridName(pNbColumns, pNbRows) + " grid is outside 1.." + std::to_string(GridString::MaxSide) + " a side";
        return std::nullopt;
    }
    GridString grid{pNbColumns, pNbRows, {}};
    grid.lstColors.assign(TriangleCount(grid), Color::White());
    for (int index : pLstTriangleIndex) {
        if (index < 0 || static_cast<std::size_t>(index) >= grid.lstColors.size()) {
            Log::Warning("GridTextureRenderer: step triangle " + std::to_string(index) + " is outside the " +
                         GridName(pNbColumns, pNbRows) + " grid; skipped");
            continue;
        }
        grid.lstColors[static_cast<std::size_t>(index)] = pStepColor;
    }
    return grid;
}

int GridTextureRenderer::PictureWidth(int pNbColumns, int pNbRows, int pHeight) {
    const float width = static_cast<float>(pNbColumns) / static_cast<float>(pNbRows) * static_cast<float>(pHeight);
    // A float at or past 2^31 has no int; such widths are refused anyway.
    if (!(width < 2147483648.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(width);
}

std::shared_ptr<Texture> GridTextureRenderer::CreateTexture(const GridString& pGrid, int pHeight, std::string& pError) {
    if (pHeight < 1 || pHeight > MaxPictureSide) {
        pError = "height " + std::to_string(pHeight) + " is outside 1.." + std::to_string(MaxPictureSide);
        return nullptr;
    }
    if (pGrid.largeur < 1 || pGrid.hauteur < 1 || pGrid.lstColors.size() < TriangleCount(pGrid)) {
        pError = "a " + GridName(pGrid.largeur, pGrid.hauteur) + " grid with " + std::to_string(pGrid.lstColors.size()) +
                 " colours cannot be drawn";
        return nullptr;
    }
    const int width = CheckedWidth(pGrid.largeur, pGrid.hauteur, pHeight, pError);
    if (width == 0) return nullptr;
    // PaintPixels writes every byte.
    auto texture = std::make_shared<Texture>(width, pHeight, Texture::Unset{});
    PaintPixels(pGrid, *texture);
    texture->Apply();
    return texture;
}

bool GridTextureRenderer::PaintPixelsOneByOne(const GridString& pGrid, Texture& pTexture) {
    if (!Fits(pGrid, pTexture)) return false;
    const int width = pTexture.Width();
    const int height = pTexture.Height();
    const float cellSize = CellSize(height, pGrid.hauteur);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const Cell cell = CellAt(ColumnOf(x, width, pGrid.largeur), RowOf(y, height, pGrid.hauteur), cellSize);
            const std::size_t k = static_cast<std::size_t>(pGrid.hauteur) * cell.column + cell.row;
            const Vector2 point(static_cast<float>(x), static_cast<float>(y));
            pTexture.SetPixel(x, y, PaintTriangle(point, cell.coinA, cell.coinB, pGrid.lstColors[2 * k + 1],
                                                  pGrid.lstColors[2 * k]));
        }
    }
    return true;
}

bool GridTextureRenderer::PaintPixels(const GridString& pGrid, Texture& pTexture) {
    if (!Fits(pGrid, pTexture)) return false;
    PaintAll(pGrid.largeur, pGrid.hauteur, Patterns(pGrid.lstColors, TriangleCount(pGrid)), pTexture);
    return true;
}

std::shared_ptr<Sprite> GridTextureRenderer::SpriteOrNull(const std::optional<GridString>& pGrid, int pHeight,
                                                          const std::string& pError) {
    std::string error = pError;
    const auto texture = pGrid ? CreateTexture(*pGrid, pHeight, error) : nullptr;
    if (!texture) {
        Log::Error("GridTextureRenderer: no picture: " + error);
        return nullptr;
    }
    return Sprite::Create(texture, {0.5f, 0.5f});
}

bool GridTextureRenderer::Fits(const GridString& pGrid, const Texture& pTexture) {
    return pGrid.largeur >= 1 && pGrid.hauteur >= 1 && pGrid.lstColors.size() >= TriangleCount(pGrid) &&
           !pTexture.HasAlpha() && pTexture.Height() >= 1 &&
           pTexture.Width() == PictureWidth(pGrid.largeur, pGrid.hauteur, pTexture.Height());
}
