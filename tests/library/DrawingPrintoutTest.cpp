/*
 * Prints drawings to real PDF files and reads them back as rendered pixels and as words with their
 * positions. The usual path is a colour grid, DrawingPrintout::Document, CairoPrintPainter through
 * Written, then PrintedPdf. Pictures are compared with the grid and with the app's own texture;
 * the numbered tutorial page is compared with the steps it was made from. Page measures are in
 * points with y running down, and pixel measures follow from the fixed render resolution, so most
 * checks convert between the two. The remaining tests cover the choice of paper and finding the
 * tutorial behind a drawing.
 */
#include "library/DrawingPrintout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <unistd.h>

#include "PrintedPdf.h"
#include "canvas/GouachePalette.h"
#include "canvas/GridTextureRenderer.h"
#include "engine/Texture.h"
#include "platform/sdl/CairoPrintPainter.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialDataLoading.h"
#include "tutorials/TutorialPicture.h"

namespace fs = std::filesystem;

namespace {
constexpr int kDotsPerInch = 100;
// A point is 1/72 inch, so at 100 dots per inch one point is about 1.39 pixels. Rendering at
// another resolution without this factor would shift every sampled position.
constexpr double kPixelsPerPoint = kDotsPerInch / 72.0;

class DrawingPrintoutTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder, which matters because the destructor deletes it with everything in it.
    fs::path folder = fs::temp_directory_path() / ("printout_" + std::to_string(::getpid()) + "_" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DrawingPrintoutTest() { fs::create_directories(folder); }
    ~DrawingPrintoutTest() override { fs::remove_all(folder); }

    PrintedPdf Written(const PrintDocument& pDocument, const std::string& pName) {
        std::string error;
        const fs::path file = folder / (pName + ".pdf");
        // A failed write is recorded with the painter's error text but does not stop the test; the
        // file is opened regardless.
        EXPECT_TRUE(CairoPrintPainter::WritePdf(pDocument, file, error)) << error;
        return PrintedPdf(file);
    }
};

// Every triangle in a paint colour (never white), chosen by a seeded draw.
GridString PaintedGrid(int pLargeur, int pHauteur, unsigned pSeed) {
    // The standard fixes the output of mt19937, so the seed shown in a failure message gives the
    // same grid again with the same palette. Two triangles per cell make 2 * pLargeur * pHauteur
    // colours.
    std::mt19937 random(pSeed);
    GridString grid{pLargeur, pHauteur, {}};
    for (int i = 0; i < 2 * pLargeur * pHauteur; ++i) {
        // Starting at white makes the loop draw at least once and go on until the colour is not
        // white. It ends only because the palette holds other colours.
        Color color = Color::White();
        while (color == Color::White()) color = GouachePalette::At(static_cast<int>(random() % GouachePalette::Count())).color;
        grid.lstColors.push_back(color);
    }
    return grid;
}

// The largest difference in a single channel, so a limit of 3 / 255 means that no channel is off
// by more than three steps. Alpha is not compared.
float Distance(const Color& pA, const Color& pB) {
    return std::max({std::abs(pA.r - pB.r), std::abs(pA.g - pB.g), std::abs(pA.b - pB.b)});
}

// Pixel bounds with both ends included, hence the + 1 wherever a width is computed. The start
// values are inside out, so the first pixel found sets all four edges; if none is found, right and
// bottom stay -1.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box NonWhiteBox(const PrintedPdf::Pixels& pPixels) {
    Box box;
    for (int y = 0; y < pPixels.height; ++y) {
        for (int x = 0; x < pPixels.width; ++x) {
            // Anything within 0.05 of white, about 12 steps of 255, counts as paper, so the
            // faintest edge smoothing does not widen the box.
            if (Distance(pPixels.At(x, y), Color::White()) < 0.05f) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

std::vector<std::string> PackagedTutorials() {
    std::ifstream in(fs::path(TESSARY_SOURCE_ASSETS) / "Tutorials.txt");
    std::stringstream text;
    text << in.rdbuf();
    return TutorialDataLoading::SplitLines(text.str());
}

TutoData PackagedTutorial(const std::string& pId) {
    for (const std::string& line : PackagedTutorials()) {
        TutoData tutorial(line);
        if (tutorial.id == pId) return tutorial;
    }
    // An unknown id marks the test as failed but still returns an empty tutorial, so callers that
    // need steps have to check for them.
    ADD_FAILURE() << "no tutorial " << pId;
    return {};
}

// Each side value tells on which side of an edge the point lies; inside, all three agree in sign.
// Both signs are accepted, so the corners may run either way round, and a point on an edge counts
// as inside. For (0,0), (10,0), (0,10) the point (2,2) gives 20, 60, 20, while (8,8) gives 80,
// -60, 80 and is outside.
bool Inside(const PrintDocument::Outline& pTriangle, double pX, double pY) {
    const auto side = [pX, pY](Vector2 pFrom, Vector2 pTo) {
        return (pTo.x - pFrom.x) * (pY - pFrom.y) - (pTo.y - pFrom.y) * (pX - pFrom.x);
    };
    const double ab = side(pTriangle.a, pTriangle.b), bc = side(pTriangle.b, pTriangle.c), ca = side(pTriangle.c, pTriangle.a);
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}
}  // namespace

TEST(PaperSizeTest, LocalesChooseTheirPaper) {
    const struct {
        const char* locale;
        const char* paper;
    } cases[] = {
        {"en_US.UTF-8", "Letter"}, {"en-US", "Letter"}, {"fr_CA.UTF-8", "Letter"}, {"es-MX", "Letter"}, {"fil_PH", "Letter"},
        {"en_GB.UTF-8", "A4"},     {"fr_FR", "A4"},     {"de-DE", "A4"},           {"zh-Hant-TW", "A4"}, {"en", "A4"},
        {"C", "A4"},               {"", "A4"},          {"POSIX", "A4"},           {"en_us", "Letter"}, {"sr_RS@latin", "A4"},
    };
    // The region decides, in either case and after either separator; a language alone, an empty
    // string or a name such as POSIX falls back to A4.
    for (const auto& c : cases) EXPECT_EQ(PaperSize::ForLocale(c.locale).name, c.paper) << c.locale;
    // A4 is 210 x 297 mm, and 210 / 25.4 * 72 is 595.28 points. Letter is 8.5 x 11 inches, exactly
    // 612 x 792.
    EXPECT_NEAR(PaperSize::A4().width, 595.28, 0.01);
    EXPECT_NEAR(PaperSize::A4().height, 841.89, 0.01);
    EXPECT_DOUBLE_EQ(PaperSize::Letter().width, 612.0);
    EXPECT_DOUBLE_EQ(PaperSize::Letter().height, 792.0);
}

// The printed picture against the picture the app renders on the screen and
// in the gallery: same colour at every triangle, large and centred on the page.
TEST_F(DrawingPrintoutTest, PrintedPictureMatchesTheDrawingLargeAndCentred) {
    // Wider drawings turn the page to landscape; a square one, like a tall one, stays in portrait.
    const struct {
        int largeur, hauteur;
        PaperSize paper;
        bool landscape;
    } cases[] = {
        {8, 6, PaperSize::A4(), true},      {12, 10, PaperSize::Letter(), true}, {14, 14, PaperSize::A4(), false},
        {16, 14, PaperSize::Letter(), true}, {6, 8, PaperSize::A4(), false},
    };
    unsigned seed = 7;
    for (const auto& c : cases) {
        // The trace must be built before seed++ below, so that it names the seed this case really
        // uses.
        SCOPED_TRACE(std::to_string(c.largeur) + "x" + std::to_string(c.hauteur) + " on " + c.paper.name + ", seed " + std::to_string(seed));
        const GridString grid = PaintedGrid(c.largeur, c.hauteur, seed++);
        const PrintDocument document = DrawingPrintout::Document(grid, nullptr, c.paper, "A drawing");
        const PrintedPdf pdf = Written(document, "picture");
        ASSERT_EQ(pdf.PageCount(), 1);
        const auto [width, height] = pdf.PageSize(1);
        // The shorter and longer sides are compared, which checks the paper's size apart from its
        // orientation; the orientation has its own check below.
        EXPECT_NEAR(std::min(width, height), std::min(c.paper.width, c.paper.height), 0.5);
        EXPECT_NEAR(std::max(width, height), std::max(c.paper.width, c.paper.height), 0.5);
        EXPECT_EQ(width > height, c.landscape);

        const PrintedPdf::Pixels pixels = pdf.Render(1, kDotsPerInch);
        ASSERT_GT(pixels.width, 0);
        const Box box = NonWhiteBox(pixels);
        const double margin = DrawingPrintout::kMarginMillimetres * PaperSize::kPointsPerMillimetre * kPixelsPerPoint;
        EXPECT_NEAR((box.left + box.right) * 0.5, pixels.width * 0.5, 1.5);
        EXPECT_NEAR((box.top + box.bottom) * 0.5, pixels.height * 0.5, 1.5);
        // Large: the picture reaches the margins on its long way round.
        const bool fillsWidth = std::abs(box.left - margin) < 2.0;
        const bool fillsHeight = std::abs(box.top - margin) < 2.0;
        EXPECT_TRUE(fillsWidth || fillsHeight) << box.left << "," << box.top << " margin " << margin;
        const double boxShape = static_cast<double>(box.right - box.left + 1) / (box.bottom - box.top + 1);
        EXPECT_NEAR(boxShape, static_cast<double>(c.largeur) / c.hauteur, 0.01);

        // The screen's picture of the same drawing, sampled at the same place of every triangle.
        std::string error;
        const auto screen = GridTextureRenderer::CreateTexture(grid, 600, error);
        ASSERT_TRUE(screen) << error;
        // Pixels per cell, taken from the measured box and not from the layout's own numbers, so
        // the samples follow the picture as it was actually printed.
        const double cell = (box.right - box.left + 1) / static_cast<double>(c.largeur);
        int wrong = 0;
        for (int i = 0; i < 2 * c.largeur * c.hauteur; ++i) {
            // With a cell size of 1 and the origin at 0 the centre comes out in cells, and one
            // value can be scaled to both the printed page and the texture.
            const Vector2 centre = DrawingPrintout::InnerCentre(DrawingPrintout::Corners(i, c.hauteur, 1.0, 0.0, 0.0));
            const int x = box.left + static_cast<int>(centre.x * cell);
            const int y = box.top + static_cast<int>(centre.y * cell);
            const int u = static_cast<int>(centre.x / c.largeur * screen->Width());
            // The page counts y downwards and the texture counts its rows upwards, hence the 1.0 -
            // here. Without it every triangle would be compared with its mirror image.
            const int v = static_cast<int>((1.0 - centre.y / c.hauteur) * screen->Height());
            const Color printed = pixels.At(x, y);
            if (Distance(printed, screen->GetPixel(u, v)) > 2.5f / 255 || Distance(printed, grid.lstColors[i]) > 2.5f / 255) {
                ++wrong;
                ADD_FAILURE() << "triangle " << i << " printed " << printed.r << "," << printed.g << "," << printed.b;
                // A wrong layout would fail at nearly every triangle, so the sixth failure ends
                // this case's loop.
                if (wrong > 5) break;
            }
        }
    }
}

// Empty triangles stay paper: nothing is printed outside the painted ones.
TEST_F(DrawingPrintoutTest, EmptyTrianglesLeaveThePaperWhite) {
    // 8 x 6 cells with two triangles each make 96 colours, all empty except the first.
    GridString grid{8, 6, std::vector<Color>(96, Color::White())};
    grid.lstColors[0] = GouachePalette::At(0).color;
    const PrintedPdf pdf = Written(DrawingPrintout::Document(grid, nullptr, PaperSize::A4(), "A drawing"), "empty");
    const PrintedPdf::Pixels pixels = pdf.Render(1, kDotsPerInch);
    const Box box = NonWhiteBox(pixels);
    // Triangle 0 is the upper-right half of the lower-left cell; the
    // 8 x 6 picture fills the landscape page's height and is centred across.
    const double margin = DrawingPrintout::kMarginMillimetres * PaperSize::kPointsPerMillimetre * kPixelsPerPoint;
    // The drawing's 8:6 is narrower than the space on a landscape A4 page, so the height sets the
    // cell size and the spare width is shared between left and right.
    const double cell = (pixels.height - 2 * margin) / 6;
    EXPECT_NEAR(box.left, (pixels.width - 8 * cell) * 0.5, 2.0);
    EXPECT_NEAR(box.bottom, pixels.height - margin, 2.0);
    EXPECT_NEAR(box.right - box.left, cell, 2.0);
    EXPECT_NEAR(box.bottom - box.top, cell, 2.0);
    // Three pixels in from the corners keeps both samples off the smoothed edges. The second one
    // lies in the cell's other triangle, which is empty and must have stayed paper.
    EXPECT_LT(Distance(pixels.At(box.right - 3, box.top + 3), GouachePalette::At(0).color), 3.0f / 255);
    EXPECT_LT(Distance(pixels.At(box.left + 3, box.bottom - 3), Color::White()), 3.0f / 255);
}

// The colour-by-number page of two tutorials: the outline, every step's
// number in every one of its triangles, and a legend of number and colour.
TEST_F(DrawingPrintoutTest, ColourByNumberPageCarriesTheStepNumbers) {
    for (const std::string id : {"cat", "rocket"}) {
        SCOPED_TRACE(id);
        const TutoData tutorial = PackagedTutorial(id);
        ASSERT_FALSE(tutorial.lstSteps.empty());
        const GridString finished = TutorialPicture::FinalColors(tutorial);
        const PrintDocument document = DrawingPrintout::Document(finished, &tutorial, PaperSize::A4(), "A tutorial");
        const PrintedPdf pdf = Written(document, id);
        ASSERT_EQ(pdf.PageCount(), 2);
        EXPECT_EQ(pdf.PageSize(1), pdf.PageSize(2));

        // The last step that lists a triangle names it, as in the finished picture.
        std::map<int, int> expected;
        for (std::size_t s = 0; s < tutorial.lstSteps.size(); ++s) {
            // Assigning, not inserting, lets a later step replace an earlier one. Steps count from
            // 1 on paper and from 0 in the list, hence the + 1.
            for (int index : tutorial.lstSteps[s]->lstTriangleIndex) expected[index] = static_cast<int>(s) + 1;
        }
        // The document counts its pages from 0 and the PDF reader from 1, so index 1 here and page
        // 2 below are the same page.
        const PrintDocument::Page& page = document.lstPages[1];
        std::map<int, int> found;
        std::vector<PrintedPdf::Word> legend;
        const std::vector<PrintedPdf::Word> words = pdf.Words(2);
        // The grid's corners as the page's outlines place them.
        float gridBottom = 0;
        // With y running down, the largest y is the grid's lower edge. A word centred below it
        // belongs to the legend, and every other word has to be a number in a triangle.
        for (const auto& outline : page.lstOutlines) gridBottom = std::max({gridBottom, outline.a.y, outline.b.y, outline.c.y});
        for (const PrintedPdf::Word& word : words) {
            if (word.CentreY() > gridBottom) {
                legend.push_back(word);
                continue;
            }
            int inside = -1;
            for (int i = 0; i < static_cast<int>(page.lstOutlines.size()); ++i) {
                // The outline's place in the list serves as the triangle's index when found is
                // compared with expected, so the page has to list its outlines in triangle order.
                if (Inside(page.lstOutlines[i], word.CentreX(), word.CentreY())) inside = i;
            }
            ASSERT_GE(inside, 0) << "\"" << word.text << "\" outside every triangle";
            EXPECT_EQ(found.count(inside), 0u) << "two numbers in triangle " << inside;
            found[inside] = std::stoi(word.text);
        }
        // Comparing whole maps also catches a triangle left without its number and a number in a
        // triangle that no step lists.
        EXPECT_EQ(found, expected);

        // One legend entry per step, with a swatch of the step's pot colour to its right.
        ASSERT_EQ(legend.size(), tutorial.lstSteps.size());
        const PrintedPdf::Pixels pixels = pdf.Render(2, kDotsPerInch);
        // The reader's word order is not relied on. Sorting by value and not by text puts 10 after
        // 9, so entry s belongs to step s + 1.
        std::sort(legend.begin(), legend.end(), [](const auto& pA, const auto& pB) {
            return std::stoi(pA.text) < std::stoi(pB.text);
        });
        for (std::size_t s = 0; s < legend.size(); ++s) {
            EXPECT_EQ(legend[s].text, std::to_string(s + 1));
            // Steps 0.6 of a swatch's width to the right of the number, which must land on the
            // swatch's colour and not in the gap before it.
            const double swatchX = legend[s].right + DrawingPrintout::kSwatchMillimetres * PaperSize::kPointsPerMillimetre * 0.6;
            const Color shown = pixels.At(static_cast<int>(swatchX * kPixelsPerPoint), static_cast<int>(legend[s].CentreY() * kPixelsPerPoint));
            EXPECT_LT(Distance(shown, GouachePalette::At(tutorial.lstSteps[s]->colorIndex).color), 3.0f / 255) << "step " << s + 1;
        }

        // The cells are outlined for crayons, and left unpainted.
        const int gridMiddleY = static_cast<int>(gridBottom * 0.5 * kPixelsPerPoint);
        int ink = 0, paint = 0;
        for (int x = 0; x < pixels.width; ++x) {
            const Color pixel = pixels.At(x, gridMiddleY);
            // The spread between the strongest and weakest channel is 0 for any grey and grows
            // with colour. That separates outlines and numbers, which are dark and colourless,
            // from paint.
            const float grey = std::max({pixel.r, pixel.g, pixel.b}) - std::min({pixel.r, pixel.g, pixel.b});
            if (grey > 0.1f) ++paint;
            if (grey <= 0.1f && pixel.r < 0.8f) ++ink;
        }
        EXPECT_GT(ink, 2 * tutorial.largeur) << "the cell edges along the middle row";
        EXPECT_EQ(paint, 0);
    }
}

TEST(DrawingPrintoutTutorialTest, FindsTheTutorialADrawingWasMadeFrom) {
    const std::vector<std::string> lines = PackagedTutorials();
    const TutoData cat = PackagedTutorial("cat");
    GridString drawing = TutorialPicture::FinalColors(cat);
    ASSERT_TRUE(DrawingPrintout::TutorialOf(drawing, lines));
    EXPECT_EQ(DrawingPrintout::TutorialOf(drawing, lines)->id, "cat");

    // Most of it still the cat, a few triangles painted over: still the cat.
    int changed = 0;
    for (std::size_t i = 0; i < drawing.lstColors.size() && changed < 10; ++i) {
        // The comma keeps both steps under the if, so only triangles that had a colour count
        // towards the ten.
        if (drawing.lstColors[i] != Color::White()) drawing.lstColors[i] = Color::White(), ++changed;
    }
    ASSERT_TRUE(DrawingPrintout::TutorialOf(drawing, lines));
    EXPECT_EQ(DrawingPrintout::TutorialOf(drawing, lines)->id, "cat");

    // None of these may find a tutorial. The last grid claims 12 x 10, which needs 240 colours,
    // but holds 10, so its size has to be checked against its list.
    const struct {
        const char* why;
        GridString grid;
    } none[] = {
        {"an empty grid", GridString{12, 10, std::vector<Color>(240, Color::White())}},
        {"another size", GridString{8, 6, std::vector<Color>(96, GouachePalette::At(1).color)}},
        {"a grid too short for its size", GridString{12, 10, std::vector<Color>(10, Color::White())}},
    };
    for (const auto& c : none) EXPECT_FALSE(DrawingPrintout::TutorialOf(c.grid, lines)) << c.why;
}
