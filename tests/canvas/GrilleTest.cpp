/*
 * Builds small scenes with bare grids and checks how a Grille numbers, colours, writes and places
 * its triangles, and how grilleController picks the grid to show. A test adds its grids, sets
 * their fields, and then calls Start, which runs the first frame; after that it shows a grid and
 * probes it with points given as fractions of a cell. Grid strings make the full circle: ToString
 * writes the colours and ShowGrille reads them back into the grid of that size. Triangles start
 * white, and white is also what Clear restores, so the tests count other colours as painted.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <random>
#include <sstream>

#include "CanvasTestScene.h"
#include "canvas/GouachePalette.h"
#include "canvas/GridString.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "tutorials/TutoData.h"

namespace {
// Fields are one more than their separators, so an empty text counts as one field. A 2x1 grid
// string has 5 bars and 6 fields: two sizes and four colours.
int FieldCount(const std::string& pText) { return static_cast<int>(std::count(pText.begin(), pText.end(), '|')) + 1; }

// A scene with bare grids, started.
struct GridScene : CanvasTestScene {
    Object* controllers = nullptr;
    // Controllers() belongs to the base scene, so it is called in the body, once the base has been
    // built. Add then hangs each grid on this one object.
    explicit GridScene(int pWidth = 1600, int pHeight = 900) : CanvasTestScene(pWidth, pHeight) { controllers = &Controllers(); }
    Grille& Add(int pLargeur, int pHauteur) { return AddGrille(*controllers, pLargeur, pHauteur); }
    void Start() { Frame(); }
};

// pFx and pFy run from 0 to 1 across the cell from its bottom-left corner: (0.95, 0.5) is close to
// the middle of the right edge.
Vector2 PointInCell(const Grille& pGrille, int pColumn, int pRow, float pFx, float pFy) {
    return CanvasTestScene::PointInCell(pGrille, pColumn, pRow, pFx, pFy);
}

// Sets the process's locale for numbers to one that writes "0,5", for the life of the object.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        // With a null locale, setlocale only reports the current one. The text is copied because a
        // later setlocale call may overwrite it.
        previousC = std::setlocale(LC_ALL, nullptr);
        ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        // Constructing the std::locale throws when the name is unknown, so it waits until the C
        // call has shown that the locale exists. std::locale::global returns the locale it
        // replaces.
        if (ok) previousCpp = std::locale::global(std::locale("de_DE.UTF-8"));
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, previousC.c_str());
        // When ok is false the C++ locale was not replaced, so only the C one is set back.
        if (ok) std::locale::global(previousCpp);
    }
    bool ok = false;

private:
    std::string previousC;
    std::locale previousCpp;
};
}  // namespace

TEST(Grille, CellsCountFromTheBottomLeftColumnsOutermost) {
    GridScene world;
    Grille& grille = world.Add(3, 2);
    world.Start();
    world.grilleController->ShowGrille(grille);
    world.Frame();

    struct Case {
        int column, row, firstIndex;
    };
    // The first index is 2 × (column × rows + row). With 2 rows, cell (1, 0) starts at 4 because
    // the whole of column 0 comes before it, and cell (2, 1) starts at 10.
    for (Case cell : {Case{0, 0, 0}, Case{0, 1, 2}, Case{1, 0, 2 * 2}, Case{2, 1, 2 * (2 * 2 + 1)}}) {
        // The two triangles of a cell are the half holding its right edge, then the half holding its left edge.
        Triangle* right = world.TriangleAtWorld(PointInCell(grille, cell.column, cell.row, 0.95f, 0.5f));
        Triangle* left = world.TriangleAtWorld(PointInCell(grille, cell.column, cell.row, 0.05f, 0.5f));
        ASSERT_TRUE(right && left);
        EXPECT_EQ(right->TriangleIndex(), cell.firstIndex) << cell.column << "," << cell.row;
        EXPECT_EQ(left->TriangleIndex(), cell.firstIndex + 1) << cell.column << "," << cell.row;
        EXPECT_EQ(&grille.GetTriangleAt(cell.firstIndex), right);
    }
    const Vector2 cellZero = PointInCell(grille, 0, 0, 0.5f, 0.5f);
    const Vector2 cellAbove = PointInCell(grille, 0, 1, 0.5f, 0.5f);
    const Vector2 cellRight = PointInCell(grille, 1, 0, 0.5f, 0.5f);
    EXPECT_LT(cellZero.y, cellAbove.y);
    EXPECT_LT(cellZero.x, cellRight.x);
}

TEST(Grille, DiagonalsAlternateAndTheReversedGridSwapsThem) {
    GridScene world;
    Grille& normal = world.Add(2, 2);
    // Three rows instead of two give the reversed grid a size of its own. The loops below probe
    // the lower two rows of each, enough to see both parities.
    Grille& reversed = world.Add(2, 3);
    reversed.usesReverseTriangleOrientation = true;
    world.Start();

    for (Grille* grille : {&normal, &reversed}) {
        world.grilleController->ShowGrille(*grille);
        world.Frame();
        for (int c = 0; c < 2; ++c) {
            for (int r = 0; r < 2; ++r) {
                // The != works as an exclusive or: cell (0, 0) has an even sum and falls in the
                // normal grid, and the reversed flag turns the same cell into a rising one.
                const bool falling = ((c + r) % 2 == 0) != grille->usesReverseTriangleOrientation;
                const std::string where = grille->GetObject().name + " cell " + std::to_string(c) + "," + std::to_string(r);
                // Near the left edge, the bottom edge and the right edge: a falling diagonal
                // (top-left to bottom-right) joins the left and bottom points, a rising one the bottom and right points.
                Triangle* left = world.TriangleAtWorld(PointInCell(*grille, c, r, 0.1f, 0.5f));
                Triangle* bottom = world.TriangleAtWorld(PointInCell(*grille, c, r, 0.5f, 0.1f));
                Triangle* right = world.TriangleAtWorld(PointInCell(*grille, c, r, 0.9f, 0.5f));
                ASSERT_TRUE(left && bottom && right) << where;
                EXPECT_EQ(left == bottom, falling) << where;
                EXPECT_EQ(right == bottom, !falling) << where;
                EXPECT_EQ(grille->HasFallingDiagonal(c, r), falling);
            }
        }
    }
    // Normal grid: cell (0, 0) falls, so its even (right-hand) triangle is the top-right half.
    world.grilleController->ShowGrille(normal);
    world.Frame();
    EXPECT_EQ(world.TriangleAtWorld(PointInCell(normal, 0, 0, 0.9f, 0.9f))->TriangleIndex(), 0);
    // Cell (1, 0) rises, so its right-hand half is the bottom-right one, and its index is 2 × (1 ×
    // 2 + 0) = 4.
    EXPECT_EQ(world.TriangleAtWorld(PointInCell(normal, 1, 0, 0.9f, 0.1f))->TriangleIndex(), 4);
}

TEST(Grille, GridStringOfTwoByOneAndFieldCounts) {
    GridScene world;
    Grille& small = world.Add(2, 1);
    std::vector<Grille*> sizes{&small, &world.Add(8, 6), &world.Add(12, 10), &world.Add(16, 15)};
    world.Start();

    EXPECT_EQ(small.ToString(), "2|1|1,1,1|1,1,1|1,1,1|1,1,1");
    // The second argument asks for an animated change; false applies the colour without one.
    small.GetTriangleAt(1).SetColor(Color::Red(), false);
    EXPECT_EQ(small.ToString(), "2|1|1,1,1|1,0,0|1,1,1|1,1,1");
    for (Grille* grille : sizes) {
        EXPECT_EQ(FieldCount(grille->ToString()), 2 + 2 * grille->largeur * grille->hauteur) << grille->GetObject().name;
    }
}

TEST(Grille, ComponentsAreWrittenWithSevenDigitsAndAPoint) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven significant digits are kept, so 200 / 255 ends at 0.7843137 and 0.0000123456789 rounds
    // up to 1.234568E-05. Values below 0.0001 switch to an exponent of at least two digits, and
    // negative zero loses its sign.
    for (Case c : {Case{1.0f, "1"}, Case{0.0f, "0"}, Case{-0.0f, "0"}, Case{0.5f, "0.5"}, Case{200.0f / 255.0f, "0.7843137"},
                   Case{0.0001f, "0.0001"}, Case{0.00001f, "1E-05"}, Case{0.0000123456789f, "1.234568E-05"}, Case{0.1f, "0.1"}}) {
        EXPECT_EQ(GridString::FormatComponent(c.value), c.text) << c.value;
    }
}

TEST(Grille, GridStringsRoundTripUnderADecimalCommaLocale) {
    // Declared before the scene so that everything after it runs under the comma locale. Its
    // destructor also restores the old locale when an ASSERT leaves the test early.
    DecimalCommaLocale german;
    ASSERT_TRUE(german.ok) << "the de_DE.UTF-8 locale is missing (package locales-all)";
    std::ostringstream probe;
    // A new stream takes the global C++ locale, so this proves that the comma is in force; without
    // it the round trip could pass without testing anything.
    probe << 0.5;
    ASSERT_EQ(probe.str(), "0,5");

    GridScene world;
    Grille& grille = world.Add(8, 6);
    world.Start();
    std::vector<Color> colors;
    for (int i = 0; i < grille.Count(); ++i) {
        // Three kinds of colour take turns: palette entries, one fixed colour that needs both
        // rounding and an exponent, and fractions that vary with the index. The 96 triangles keep
        // i below the divisors 97 and 101, so components stay within 0 to 1.
        const Color color = i % 3 == 0 ? GouachePalette::At(i % GouachePalette::Count()).color
                          : i % 3 == 1 ? Color(200.0f / 255.0f, 0.00001f, 0.5f)
                                       : Color(i / 97.0f, 1.0f - i / 101.0f, 0.0003f);
        colors.push_back(color);
        grille.GetTriangleAt(i).SetColor(color, false);
    }
    const std::string text = grille.ToString();
    EXPECT_NE(text.find("|0.7843137,1E-05,0.5|"), std::string::npos);

    // Turning the grid white again makes sure that the colours found below come from the text, not
    // from the painting above.
    grille.Clear();
    ASSERT_TRUE(world.grilleController->ShowGrille(text));
    for (int i = 0; i < grille.Count(); ++i) EXPECT_EQ(grille.GetTriangleAt(i).GetColor(), colors[i]) << "triangle " << i;
    // Writing the grid a second time gives the same text, so digits dropped at the first writing
    // cause no further drift when a drawing is saved again and again.
    EXPECT_EQ(grille.ToString(), text);
}

TEST(Grille, ReadingAGridStringShowsItsGridWithItsColours) {
    GridScene world;
    Grille& small = world.Add(2, 1);
    Grille& other = world.Add(3, 1);
    world.Start();
    // The other grid is shown first, so the string has to switch grids and hide this one, not just
    // fill a grid already in view.
    world.grilleController->ShowGrille(other);

    ASSERT_TRUE(world.grilleController->ShowGrille("2|1|0.5,0.25,1|1E-05,0,1|1,1,1|0,0,0"));
    EXPECT_EQ(world.grilleController->LastUsedGrille(), &small);
    EXPECT_TRUE(small.GetObject().ActiveSelf());
    EXPECT_FALSE(other.GetObject().ActiveSelf());
    EXPECT_TRUE(small.GetTriangleAt(0).GetColor().IsIdentical(Color(0.5f, 0.25f, 1.0f, 1.0f)));
    EXPECT_EQ(small.GetTriangleAt(1).GetColor(), Color(0.00001f, 0.0f, 1.0f));
    EXPECT_EQ(small.GetTriangleAt(3).GetColor(), Color::Black());
}

TEST(Grille, InvalidGridStringsChangeNothingAndSayWhy) {
    GridScene world;
    Grille& small = world.Add(2, 1);
    Grille& other = world.Add(3, 1);
    world.Start();
    world.grilleController->ShowGrille(other);
    // One red triangle makes the saved text differ from a blank grid, so a refused string that
    // cleared the grid would be noticed.
    other.GetTriangleAt(0).SetColor(Color::Red(), false);
    const std::string before = other.ToString();

    const char* const cases[] = {
        "",
        "2",
        "x|1|1,1,1|1,1,1|1,1,1|1,1,1",
        "2|1.5|1,1,1|1,1,1|1,1,1|1,1,1",
        "-2|1",
        "2|1|1,1,1|1,1,1|1,1,1",                // a colour short
        "2|1|1,1,1|1,1|1,1,1|1,1,1",            // two components
        "2|1|1,1,1|1,1,1,1|1,1,1|1,1,1",        // four components
        "2|1|1,1,1|0,5,0,5,1|1,1,1|1,1,1",      // decimal commas
        "2|1|1,1,1|nan,1,1|1,1,1|1,1,1",
        "5|5|1,1,1",                            // no such grid (and too short)
        "99999999|99999999|1,1,1",
    };
    for (const char* text : cases) {
        // The capture is renewed for each string, which is how exactly one error per refusal can
        // be demanded.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(world.grilleController->ShowGrille(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
        EXPECT_EQ(world.grilleController->LastUsedGrille(), &other) << text;
        EXPECT_TRUE(other.GetObject().ActiveSelf()) << text;
        EXPECT_FALSE(small.GetObject().ActiveSelf()) << text;
        EXPECT_EQ(other.ToString(), before) << text;
    }
    std::string error;
    // A 4x4 grid needs 2 × 4 × 4 = 32 colours, and the message must name that number.
    world.grilleController->ShowGrille("4|4|" + std::string(), &error);
    EXPECT_NE(error.find("32"), std::string::npos) << error;
}

TEST(Grille, SetColorRefusesTheSameColourAndDisabledTriangles) {
    GridScene world;
    Grille& grille = world.Add(2, 1);
    world.Start();
    world.grilleController->ShowGrille(grille);
    world.Frame();
    Triangle& triangle = grille.GetTriangleAt(0);
    Object& front = triangle.spriteFront->GetObject();

    // A difference of one millionth counts as the same colour, so nothing starts: no tween runs
    // and the back shape stays hidden.
    EXPECT_FALSE(triangle.SetColor(Color(1.0f, 1.0f, 1.0f - 1e-6f), true));
    EXPECT_FALSE(world.scene.Tweens().HasTweens(front));
    EXPECT_FALSE(triangle.spriteBack->GetObject().ActiveSelf());

    triangle.SetIsEnabled(false);
    // Red would be a real change and white would not; a disabled triangle refuses both, so its
    // state is what decides.
    for (Color color : {Color::Red(), Color::White()}) EXPECT_FALSE(triangle.SetColor(color, false));
    EXPECT_EQ(triangle.GetColor(), Color::White());
    // The veil: the back shape above the front, half-transparent black.
    EXPECT_TRUE(triangle.spriteBack->GetObject().ActiveSelf());
    EXPECT_GT(triangle.spriteBack->sortingOrder, triangle.spriteFront->sortingOrder);
    EXPECT_EQ(triangle.spriteBack->color, Color(0, 0, 0, 0.5f));

    // Enabling must undo the whole veil. If the back shape kept its higher sorting order, it would
    // cover the front once shown again for an animation.
    triangle.SetIsEnabled(true);
    EXPECT_FALSE(triangle.spriteBack->GetObject().ActiveSelf());
    EXPECT_LT(triangle.spriteBack->sortingOrder, triangle.spriteFront->sortingOrder);
    EXPECT_TRUE(triangle.SetColor(Color::Red(), false));
}

TEST(Grille, AnAnimatedChangeGrowsFromTheCornerOverThePreviousColour) {
    GridScene world;
    Grille& grille = world.Add(2, 1);
    world.Start();
    world.grilleController->ShowGrille(grille);
    world.Frame();
    Triangle& triangle = grille.GetTriangleAt(1);
    Object& front = triangle.spriteFront->GetObject();
    // Set without animation, red becomes the colour that the animated change below has to grow
    // over.
    triangle.SetColor(Color::Red(), false);

    ASSERT_TRUE(triangle.SetColor(Color(0, 0, 1), true));
    // The logical colour changes at once, while the picture catches up: the front starts at scale
    // zero over the back shape, which holds the old red.
    EXPECT_EQ(triangle.GetColor(), Color(0, 0, 1));
    EXPECT_EQ(triangle.lastColor, Color::Red());
    EXPECT_TRUE(triangle.spriteBack->GetObject().ActiveSelf());
    EXPECT_EQ(triangle.spriteBack->color, Color::Red());
    EXPECT_EQ(front.localScale, Vector3::Zero());
    EXPECT_EQ(front.localPosition, Vector3(0.25f, -0.25f, 0.0f));

    world.RunFor(0.2);
    EXPECT_GT(front.localScale.x, 0.5f);
    EXPECT_LT(front.localScale.x, 1.0f);
    EXPECT_TRUE(triangle.spriteBack->GetObject().ActiveSelf());
    // A second change during the first grows again over the colour of the first.
    ASSERT_TRUE(triangle.SetColor(Color(0, 1, 0), true));
    // The back takes the target of the interrupted change, blue, even though its growth had not
    // finished.
    EXPECT_EQ(triangle.spriteBack->color, Color(0, 0, 1));
    world.RunFor(0.3);
    // Half a second after the first change and 0.3 after the second, the back must still show. The
    // checks put a growth at between 0.3 and 0.45 seconds, so the first one's ending would have
    // come by now; had it still run, it would have hidden the back under the second.
    EXPECT_TRUE(triangle.spriteBack->GetObject().ActiveSelf());
    world.RunFor(0.15);
    EXPECT_FALSE(triangle.spriteBack->GetObject().ActiveSelf());
    EXPECT_EQ(front.localScale, Vector3::One());
    EXPECT_EQ(front.localPosition, Vector3::Zero());
}

TEST(Grille, CountingColouredTrianglesAndClearing) {
    GridScene world;
    Grille& grille = world.Add(2, 2);
    world.Start();

    // A 2x2 grid has 8 triangles. Three painted ones are too few to be worthy and the fourth, in
    // another colour, tips it, so the count is of painted triangles whatever their colour.
    for (int i = 0; i < 3; ++i) grille.GetTriangleAt(i).SetColor(Color::Red(), false);
    EXPECT_FALSE(grille.IsWorthyGrid());
    grille.GetTriangleAt(3).SetColor(Color(0, 0, 1), false);
    EXPECT_TRUE(grille.IsWorthyGrid());
    grille.GetTriangleAt(3).SetColor(Color::White(), false);
    EXPECT_FALSE(grille.IsWorthyGrid());
    EXPECT_EQ(grille.GetNbTrianglesOfColor(Color::Red()), 3);
    // Counting uses the same tolerance as comparing: a green of one millionth still matches red.
    EXPECT_EQ(grille.GetNbTrianglesOfColor(Color(1.0f, 1e-6f, 0.0f)), 3);
    EXPECT_EQ(grille.GetNbTrianglesOfColor(Color::White()), 5);

    // Clear leaves a disabled triangle alone, so triangle 1 stays red and 7 of the 8 are white
    // afterwards.
    grille.GetTriangleAt(1).SetIsEnabled(false);
    grille.Clear();
    EXPECT_EQ(grille.GetTriangleAt(1).GetColor(), Color::Red());
    EXPECT_EQ(grille.GetNbTrianglesOfColor(Color::White()), 7);
}

TEST(Grille, EnumeratesInIndexOrderAndRefusesIndicesOutside) {
    GridScene world;
    Grille& grille = world.Add(3, 2);
    world.Start();

    int expected = 0;
    // The iterator yields pointers, and comparing each index with a running counter catches a gap,
    // a repeat or a wrong order; the final value, 12, is 2 × 3 × 2.
    for (const Triangle* triangle : grille) EXPECT_EQ(triangle->TriangleIndex(), expected++);
    EXPECT_EQ(expected, 12);
    EXPECT_THROW(grille.GetTriangleAt(12), std::out_of_range);
    EXPECT_THROW(grille.GetTriangleAt(-1), std::out_of_range);
}

TEST(Grille, SizesToTheScreenAndCentresRightOfTheToolbar) {
    struct Case {
        int width, height;
        bool smallShare, specificPosition;
    };
    // 2150 x 1000 is exactly 2.15: neither the small share nor the specific position applies.
    for (Case c : {Case{1600, 900, true, false}, Case{2150, 1000, false, false}, Case{2400, 1000, false, true}}) {
        GridScene world(c.width, c.height);
        Grille& grille = world.Add(12, 10);
        grille.screenHeightRatioToOccupy = 0.9f;
        grille.screenHeightSmallRatioToOccupy = 0.7f;
        grille.usesSmallerRatio = true;
        grille.usesSpecificPosition = true;
        grille.specificIphoneXPosition = {1.5f, 0.25f, 0.0f};
        world.Start();

        const float share = c.smallShare ? 0.7f : 0.9f;
        // The scale is 10 × share over 10 rows of 1.28, which makes 0.546875 for the share 0.7 and
        // 0.703125 for 0.9.
        EXPECT_FLOAT_EQ(grille.GetObject().localScale.x, 10.0f * share / (10 * 1.28f)) << c.width;
        const Vector3 position = grille.GetObject().Position();
        if (c.specificPosition) {
            EXPECT_EQ(position, Vector3(1.5f, 0.25f, 0.0f)) << c.width;
        } else {
            EXPECT_FLOAT_EQ(position.x, 0.0f) << c.width;
            EXPECT_FLOAT_EQ(position.y, 0.0f) << c.width;
        }
        // Starting sizes and places the grid but leaves it hidden until ShowGrille.
        EXPECT_FALSE(grille.GetObject().ActiveSelf());
    }
}

TEST(Grille, TheScreensGridsLieRightOfTheToolbarAndInsideTheScreen) {
    for (auto [width, height] : {std::pair{1600, 900}, std::pair{2048, 1536}, std::pair{2400, 1080}, std::pair{1280, 1024}}) {
        CanvasTestScene world(width, height);
        world.BuildScreen();
        const float toolbar = world.screen.menuInGame->toolbarScreenWidth;
        EXPECT_GT(toolbar, 0.0f);
        for (Grille* grille : world.screen.lstFreeGrilles) {
            world.grilleController->ShowGrille(*grille);
            // Half sizes are in the grid's own unscaled units around its centre; TransformPoint
            // then applies its scale and position, and the camera turns the two corners into
            // pixels.
            const float halfWidth = grille->largeur * Grille::cellSize * 0.5f;
            const float halfHeight = grille->hauteur * Grille::cellSize * 0.5f;
            const Vector2 low = world.camera->WorldToScreenPoint(Vector3(grille->GetObject().TransformPoint({-halfWidth, -halfHeight})));
            const Vector2 high = world.camera->WorldToScreenPoint(Vector3(grille->GetObject().TransformPoint({halfWidth, halfHeight})));
            EXPECT_GT(low.x, toolbar) << grille->GetObject().name << " on " << width << "x" << height;
            EXPECT_LT(high.x, static_cast<float>(width)) << grille->GetObject().name << " on " << width << "x" << height;
            EXPECT_GT(low.y, 0.0f);
            EXPECT_LT(high.y, static_cast<float>(height));
            // The gap between toolbar and grid must equal the gap between grid and right screen
            // edge, with one pixel allowed for rounding.
            EXPECT_NEAR(low.x - toolbar, width - high.x, 1.0f) << "centred right of the toolbar";
        }
    }
}

TEST(Grille, TutorialsShowTheGridOfTheirSize) {
    GridScene world;
    Grille& first = world.Add(8, 6);
    Grille& second = world.Add(12, 10);
    int started = 0;
    world.grilleController->startTutorial = [&](const TutoData& pTuto, Grille& pGrille) {
        ++started;
        EXPECT_EQ(pTuto.id, "boat");
        EXPECT_EQ(&pGrille, &second);
    };
    world.Start();
    // Painted beforehand so that the check for white below proves that the tutorial begins on a
    // cleared grid.
    second.GetTriangleAt(0).SetColor(Color::Red(), false);

    TutoData tuto("boat|12|10|2/10/11/12");
    EXPECT_EQ(world.grilleController->ShowGrilleForTutorial(tuto), &second);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(second.GetObject().ActiveSelf());
    EXPECT_FALSE(first.GetObject().ActiveSelf());
    EXPECT_EQ(second.GetTriangleAt(0).GetColor(), Color::White());

    LogCapture log;
    TutoData unknown("kite|5|5|1/2");
    // No grid here is 5x5, so the call keeps returning the grid shown before instead of null, and
    // startTutorial is not called again. The log names the missing size.
    EXPECT_EQ(world.grilleController->ShowGrilleForTutorial(unknown), &second);
    EXPECT_EQ(started, 1) << "no tutorial is played on a grid of another size";
    EXPECT_TRUE(log.Contains("5x5"));
}

TEST(Grille, TheGridFindsTheTriangleThatTheHitShapesFind) {
    GridScene world;
    Grille& grille = world.Add(16, 15);
    // With the diagonals swapped, a lookup that ignored the orientation flag would choose the
    // wrong half in the cells.
    grille.usesReverseTriangleOrientation = true;
    world.Start();
    world.grilleController->ShowGrille(grille);
    world.Frame();

    const float halfWidth = grille.largeur * Grille::cellSize * 0.5f;
    const float halfHeight = grille.hauteur * Grille::cellSize * 0.5f;
    int inside = 0;
    // A lattice that runs past every edge of the grid, off the cells' own lines.
    for (float fx = -0.05f; fx < 1.05f; fx += 0.0137f) {
        for (float fy = -0.05f; fy < 1.05f; fy += 0.0173f) {
            // Maps the fractions to grid coordinates: 0 is the left or bottom edge, 0.5 the
            // centre, 1 the far edge. Values below 0 or above 1 lie outside, where both lookups
            // must give null.
            const Vector2 world2 = grille.GetObject().TransformPoint({(fx * 2 - 1) * halfWidth, (fy * 2 - 1) * halfHeight});
            Triangle* expected = world.TriangleAtWorld(world2);
            EXPECT_EQ(world.grilleController->TriangleAtWorld(world2), expected) << fx << "," << fy;
            inside += expected != nullptr;
        }
    }
    // About 73 × 58 points, some 4200, fall within the grid. The bound guards against a run that
    // only compared null with null.
    EXPECT_GT(inside, 4000);
    // A hidden grid must not be hit, even at a point that lies on it.
    grille.GetObject().SetActive(false);
    EXPECT_EQ(world.grilleController->TriangleAtWorld(grille.GetObject().TransformPoint({0.1f, 0.1f})), nullptr);
}

TEST(Grille, DamagedGridStringsNeverBreakTheReader) {
    GridScene world;
    Grille& small = world.Add(3, 2);
    // A second size gives damaged headers somewhere to land: when 3|2 becomes 2|2, the 12 colours
    // are more than the 8 needed and the string still reads.
    Grille& other = world.Add(2, 2);
    world.Start();
    // The tiny blue values put exponents into the text, such as 2E-05 for triangle 1, so edits can
    // hit those too.
    for (int i = 0; i < small.Count(); ++i) small.GetTriangleAt(i).SetColor(Color(i / 12.0f, 0.5f, 0.00002f * i), false);
    const std::string valid = small.ToString();

    std::mt19937 random(20240611);
    const std::string alphabet = "|,.-+eE0123456789 x";
    // pCount must be at least 1, because 0 - 1 wraps to the largest size_t. The loop below checks
    // that the text is not empty before picking from it, as cutting at position 0 can empty it.
    auto pick = [&](std::size_t pCount) { return std::uniform_int_distribution<std::size_t>(0, pCount - 1)(random); };
    LogCapture quiet;
    for (int round = 0; round < 3000; ++round) {
        std::string text = valid;
        for (int edits = 1 + static_cast<int>(pick(3)); edits > 0 && !text.empty(); --edits) {
            const std::size_t at = pick(text.size());
            switch (pick(4)) {
            case 0: text.erase(at, 1 + pick(4)); break;
            case 1: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
            case 2: text[at] = alphabet[pick(alphabet.size())]; break;
            default: text.resize(at); break;
            }
        }
        // Shown anew each round, since an earlier string that was accepted may have left the 3x2
        // grid in view, and the refusal branch expects this one to be the last used.
        world.grilleController->ShowGrille(other);
        std::string error;
        if (world.grilleController->ShowGrille(text, &error)) {
            // A damaged string that still reads holds a colour for every triangle of one of the grids.
            Grille* shown = world.grilleController->LastUsedGrille();
            ASSERT_TRUE(shown == &small || shown == &other) << text;
            // At least, not exactly: fields beyond the grid's last colour are accepted, and an
            // edit may add or spare some.
            EXPECT_GE(FieldCount(text), 2 + shown->Count()) << text;
        } else {
            EXPECT_FALSE(error.empty()) << text;
            EXPECT_EQ(world.grilleController->LastUsedGrille(), &other) << text;
        }
    }
}
