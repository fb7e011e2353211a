/*
 * Draws small scenes off-screen and compares pixels of the frame read back with colours worked out
 * by hand. The fixture opens a display and builds a scene with a camera and one canvas before a
 * test body runs. A test then adds objects through the helpers and calls Frame, which steps the
 * scene, renders it and returns the picture. Some tests change an object and call Frame again to
 * see what the change did. The last test needs no display: it checks how a line of mixed writing
 * directions is cut into segments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/BidiLine.h"
#include "platform/sdl/SdlDisplay.h"

namespace {
constexpr int kWidth = 200;
constexpr int kHeight = 100;

struct Pixel {
    int r, g, b;
};

// A headless scene drawn off-screen at 200x100; the canvas works in pixels.
class RendererTest : public ::testing::Test {
protected:
    // Member order matters: the scene takes a raw pointer to the platform's clock, so the platform
    // must be built before the scene and destroyed after it.
    HeadlessPlatform platform;
    std::unique_ptr<SdlDisplay> display = SdlDisplay::OpenOffscreen(kWidth, kHeight);
    Scene scene{"render", platform.Services().clock.get()};
    // The canvas at sorting order 0 that SetUp makes; most UI objects in the tests hang under it.
    Object* canvasObject = nullptr;

    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use display
    // without a check of their own.
    void SetUp() override {
        ASSERT_NE(display, nullptr);
        Camera& camera = scene.CreateObject("MainCamera").AddComponent<Camera>();
        // Half the visible height in world units: 10 units over 100 pixels, so a world point (x,
        // y) lands on pixel (100 + 10x, 50 + 10y).
        camera.orthographicSize = 5.0f;
        camera.background = Color::Black();
        canvasObject = &AddCanvas(0);
    }

    Object& AddCanvas(int pSortingOrder) {
        Object& object = scene.CreateObject("Canvas");
        Canvas& canvas = object.AddComponent<Canvas>();
        // The same size as the frame, which makes one canvas unit one pixel.
        canvas.referenceResolution = {kWidth, kHeight};
        canvas.sortingOrder = pSortingOrder;
        return object;
    }

    // A UI object at x..x+width, y..y+height in pixels from the bottom left.
    static Object& AddBox(Object& pParent, const std::string& pName, float pX, float pY, float pWidth, float pHeight) {
        Object& object = pParent.AddChild(pName);
        // With the three leading pairs at zero, localPosition alone places the lower left corner,
        // counted from the parent's own corner. A box at x 0 inside a parent at x 50 therefore
        // starts at pixel 50.
        object.Rect() = RectTransform{{0, 0}, {0, 0}, {0, 0}, {pWidth, pHeight}};
        object.localPosition = {pX, pY, 0};
        return object;
    }

    // Returns the component so that a test can set its sprite, shape or fill before the next
    // Frame.
    static Image& AddImage(Object& pParent, float pX, float pY, float pWidth, float pHeight, Color pColor) {
        Image& image = AddBox(pParent, "img", pX, pY, pWidth, pHeight).AddComponent<Image>();
        image.color = pColor;
        return image;
    }

    // A square of one world unit centred on pWorld, which is 10 by 10 pixels: at (5, 2.5) it
    // covers about x 145 to 155 and y 70 to 80.
    static Object& AddSquare(Scene& pScene, Vector3 pWorld, Color pColor, int pSortingOrder) {
        Object& object = pScene.CreateObject("square");
        object.localPosition = pWorld;
        SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
        renderer.polygon = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        renderer.color = pColor;
        renderer.sortingOrder = pSortingOrder;
        return object;
    }

    // The scene must step before it is drawn, and the picture is read back last. May be called
    // repeatedly in one test; the scene keeps its state in between.
    std::shared_ptr<Texture> Frame() {
        scene.RunFrame();
        display->Render(scene);
        return display->ReadFrame();
    }

    static Pixel At(const Texture& pFrame, int pX, int pY) {
        const Color c = pFrame.GetPixel(pX, pY);
        // Adding 0.5 before the cast rounds to the nearest step instead of cutting off: half
        // intensity gives 127.5 + 0.5 = 128.
        return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
    }

    // Pixels brighter than the black background inside a column range.
    static int LitPixels(const Texture& pFrame, int pFromX, int pToX, int pFromY = 0, int pToY = kHeight) {
        // Looks at the red channel alone, so white and red areas count while pure green or blue
        // ones do not. The upper ends of both ranges are excluded, which lets neighbouring ranges
        // such as 0 to 60 and 60 to 200 share a bound without counting a column twice.
        int lit = 0;
        for (int y = pFromY; y < pToY; ++y) {
            for (int x = pFromX; x < pToX; ++x) lit += At(pFrame, x, y).r > 60;
        }
        return lit;
    }
};

// Allows two steps out of 255 per channel for rounding in blending and read-back. pWhere is
// printed on failure, since the reported line is the one in this helper and not the caller's.
void ExpectPixel(const Pixel& pActual, const Pixel& pExpected, const char* pWhere) {
    EXPECT_NEAR(pActual.r, pExpected.r, 2) << pWhere;
    EXPECT_NEAR(pActual.g, pExpected.g, 2) << pWhere;
    EXPECT_NEAR(pActual.b, pExpected.b, 2) << pWhere;
}
}  // namespace

TEST_F(RendererTest, WorldShapesLandWhereTheCameraSeesThemAndSortByOrder) {
    // 10 world units over 100 pixels: (5, 2.5) is the pixel (150, 75) from the bottom left.
    AddSquare(scene, {5, 2.5f, 0}, Color::Red(), 0);
    // Blue is created before green at the same place. Drawing in scene order would leave green on
    // top, so blue at (50, 50) proves that sortingOrder decides.
    AddSquare(scene, {-5, 0, 0}, {0, 0, 1, 1}, 1);
    AddSquare(scene, {-5, 0, 0}, {0, 1, 0, 1}, 0);
    const auto frame = Frame();
    ASSERT_NE(frame, nullptr);
    ExpectPixel(At(*frame, 150, 75), {255, 0, 0}, "red square, upper right");
    // The mirror image of the red pixel about the middle row: a frame read upside down would show
    // red here.
    ExpectPixel(At(*frame, 150, 25), {0, 0, 0}, "below it, nothing");
    ExpectPixel(At(*frame, 50, 50), {0, 0, 255}, "higher sorting order on top, though earlier in the scene");
}

TEST_F(RendererTest, RotatedWorldShapesTurnAboutTheirObject) {
    Object& bar = scene.CreateObject("bar");
    bar.localRotation = 90.0f;
    SpriteRenderer& renderer = bar.AddComponent<SpriteRenderer>();
    // 8 by 1 units, so 80 by 10 pixels about the centre (100, 50). Unturned it fills rows 45 to
    // 55; turned by 90 degrees it fills rows 10 to 90, which is why row 85 must be lit.
    renderer.polygon = {{-4, -0.5f}, {4, -0.5f}, {4, 0.5f}, {-4, 0.5f}};
    renderer.color = Color::White();
    const auto frame = Frame();
    ExpectPixel(At(*frame, 100, 85), {255, 255, 255}, "a horizontal bar turned upright");
    ExpectPixel(At(*frame, 140, 50), {0, 0, 0}, "no longer reaches sideways");
}

// Three columns side by side, one effect in each: tint at x 0 to 50, group alpha at 50 to 100,
// fill at 100 to 200.
TEST_F(RendererTest, ImagesTakeTheirRectangleTintGroupAlphaAndFill) {
    Image& plain = AddImage(*canvasObject, 0, 0, 50, 100, Color::White());
    plain.tint = {1, 0, 0, 1};
    Object& faded = AddBox(*canvasObject, "faded", 50, 0, 50, 100);
    // The alpha sits on the parent and must reach the child image: white at 0.5 over black gives
    // 128.
    faded.AddComponent<CanvasGroup>().alpha = 0.5f;
    AddImage(faded, 0, 0, 50, 100, Color::White());
    // Half of a 100-pixel width: x 100 to 150 is painted and 150 to 200 stays black, so the fill
    // grows from the left.
    AddImage(*canvasObject, 100, 0, 100, 100, {0, 1, 0, 1}).fillAmount = 0.5f;
    const auto frame = Frame();
    ExpectPixel(At(*frame, 25, 50), {255, 0, 0}, "colour times tint");
    ExpectPixel(At(*frame, 75, 50), {128, 128, 128}, "half alpha from the group");
    ExpectPixel(At(*frame, 125, 50), {0, 255, 0}, "filled part");
    ExpectPixel(At(*frame, 175, 50), {0, 0, 0}, "unfilled part");
}

TEST_F(RendererTest, CanvasesDrawBySortingOrderAboveTheWorld) {
    // Order 100 is higher than that of both canvases, 0 and 5, yet the square must stay hidden at
    // (100, 50): world orders do not compete with canvas orders.
    AddSquare(scene, {0, 0, 0}, Color::Red(), 100);
    Object& top = AddCanvas(5);
    // This image is added before the one on the lower canvas, so the order in which images are
    // made cannot be what puts blue on top.
    AddImage(top, 90, 40, 20, 20, {0, 0, 1, 1});
    AddImage(*canvasObject, 80, 30, 40, 40, {0, 1, 0, 1});
    const auto frame = Frame();
    ExpectPixel(At(*frame, 100, 50), {0, 0, 255}, "the higher canvas, made later");
    ExpectPixel(At(*frame, 85, 35), {0, 255, 0}, "the lower canvas over the world");
}

TEST_F(RendererTest, RoundedAndEllipseShapesLeaveTheirCornersEmpty) {
    // The corner's circle has its centre at (30, 30), about 39 pixels from (2, 2) and so beyond
    // the radius of 30. Column 50 lies on the straight edge between 30 and 70.
    AddImage(*canvasObject, 0, 0, 100, 100, Color::White()).cornerRadius = 30;
    // In a square box the ellipse is a circle of radius 50 about (150, 50); (110, 90) is about 57
    // pixels away and stays black.
    AddImage(*canvasObject, 100, 0, 100, 100, Color::White()).shape = Image::Shape::Ellipse;
    const auto frame = Frame();
    ExpectPixel(At(*frame, 2, 2), {0, 0, 0}, "rounded corner");
    ExpectPixel(At(*frame, 50, 2), {255, 255, 255}, "rounded edge middle");
    ExpectPixel(At(*frame, 110, 90), {0, 0, 0}, "outside the ellipse");
    ExpectPixel(At(*frame, 150, 50), {255, 255, 255}, "inside the ellipse");
    int blended = 0;
    // Row 80 crosses the outline twice, near x 110 and x 190. A smoothed edge leaves at least one
    // grey pixel at each crossing, while a hard edge would leave none.
    for (int x = 100; x < 200; ++x) blended += At(*frame, x, 80).r > 10 && At(*frame, x, 80).r < 245;
    EXPECT_GE(blended, 2) << "the edge is smoothed on both sides";
}

TEST_F(RendererTest, ATextureIsUploadedAgainWhenItsPixelsChange) {
    auto texture = std::make_shared<Texture>(2, 2, false);
    // Walks the four texels as (0,0), (1,0), (0,1), (1,1).
    for (int i = 0; i < 4; ++i) texture->SetPixel(i % 2, i / 2, Color::Red());
    texture->Apply();
    AddImage(*canvasObject, 0, 0, 200, 100, Color::White()).sprite = Sprite::Create(texture);
    ExpectPixel(At(*Frame(), 100, 50), {255, 0, 0}, "first upload");
    for (int i = 0; i < 4; ++i) texture->SetPixel(i % 2, i / 2, {0, 0, 1, 1});
    // SetPixel alone must not show on screen; Apply is what makes the renderer take the new
    // pixels.
    ExpectPixel(At(*Frame(), 100, 50), {255, 0, 0}, "not applied yet");
    texture->Apply();
    ExpectPixel(At(*Frame(), 100, 50), {0, 0, 255}, "after Apply");
}

TEST_F(RendererTest, SlicedSpritesKeepTheirBorders) {
    // A 4x4 picture: a white border one pixel wide around a red middle.
    auto texture = std::make_shared<Texture>(4, 4, false);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, x == 0 || y == 0 || x == 3 || y == 3 ? Color::White() : Color::Red());
    }
    texture->Apply();
    Image& image = AddImage(*canvasObject, 0, 0, 200, 100, Color::White());
    image.sprite = Sprite::Create(texture);
    image.type = Image::Type::Sliced;
    // Matches the one-texel border of the picture. Plain stretching would make that border 50
    // pixels wide, and x 4 would still be white.
    image.cornerRadius = 1;
    const auto frame = Frame();
    ExpectPixel(At(*frame, 100, 50), {255, 0, 0}, "stretched middle");
    // Green tells the two parts apart: 255 in the white border, 0 in the red middle.
    EXPECT_GT(At(*frame, 0, 50).g, 200) << "the border stays one pixel wide";
    EXPECT_LT(At(*frame, 4, 50).g, 60) << "the middle starts right after it";
}

TEST_F(RendererTest, LabelsAlignAndBreakLines) {
    // The left label owns rows 50 to 100 and the right one rows 0 to 50, so the row range of a
    // count tells which label it measures.
    Object& left = AddBox(*canvasObject, "lblLeft", 0, 50, 200, 50);
    Label& leftLabel = left.AddComponent<Label>();
    leftLabel.text = "Hi";
    leftLabel.fontSize = 30;
    leftLabel.alignment = TextAnchor::MiddleLeft;
    Object& right = AddBox(*canvasObject, "lblRight", 0, 0, 200, 50);
    Label& rightLabel = right.AddComponent<Label>();
    rightLabel.text = "Hi";
    rightLabel.fontSize = 30;
    rightLabel.alignment = TextAnchor::MiddleRight;
    const auto frame = Frame();
    EXPECT_GT(LitPixels(*frame, 0, 60, 50, 100), 20);
    EXPECT_EQ(LitPixels(*frame, 60, 200, 50, 100), 0);
    EXPECT_EQ(LitPixels(*frame, 0, 140, 0, 50), 0);
    EXPECT_GT(LitPixels(*frame, 140, 200, 0, 50), 20);

    leftLabel.text = "Hi\nHi";
    leftLabel.alignment = TextAnchor::UpperLeft;
    // Emptied so that light in rows 0 to 50 can come from nothing but the left label's second
    // line, which runs out below its own box.
    rightLabel.text = "";
    const auto broken = Frame();
    EXPECT_GT(LitPixels(*broken, 0, 60, 0, 50), 20) << "the second line goes below the rectangle's middle";
}

TEST_F(RendererTest, BestFitShrinksTextIntoItsRectangle) {
    Object& box = AddBox(*canvasObject, "lblFit", 20, 40, 160, 20);
    Label& label = box.AddComponent<Label>();
    label.text = "A rather long sentence";
    label.bestFit = true;
    // Far too large for a box 20 pixels high, so the label has to pick a smaller size from the
    // range 4 to 80.
    label.maxFontSize = 80;
    label.minFontSize = 4;
    const auto frame = Frame();
    EXPECT_GT(LitPixels(*frame, 20, 180, 40, 60), 20);
    // Rows 38, 39, 60 and 61 are left out as a margin of two pixels around the box. Counts cannot
    // be negative, so a sum of 0 means both areas are dark.
    EXPECT_EQ(LitPixels(*frame, 0, kWidth, 0, 38) + LitPixels(*frame, 0, kWidth, 62, kHeight), 0);
}

TEST_F(RendererTest, CharactersMissingFromTheFirstFontComeFromTheNext) {
    // Two different ideograms must not render as the same missing-glyph box.
    Object& first = AddBox(*canvasObject, "lblFirst", 0, 0, 100, 100);
    first.AddComponent<Label>().text = "日";
    Object& second = AddBox(*canvasObject, "lblSecond", 100, 0, 100, 100);
    second.AddComponent<Label>().text = "本";
    const auto frame = Frame();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        // Compares a pixel with the one 100 columns to the right, the same spot in the other
        // label's box. Two equal missing-glyph boxes would give a count near 0.
        for (int x = 0; x < 100; ++x) differing += std::abs(At(*frame, x, y).r - At(*frame, x + 100, y).r) > 100;
    }
    EXPECT_GT(LitPixels(*frame, 0, 100), 20);
    EXPECT_GT(differing, 20);
}

TEST_F(RendererTest, ArabicLettersJoinAsTheirJoinedForms) {
    // Typed letters and the joined forms written out must give the same picture.
    Object& typed = AddBox(*canvasObject, "lblTyped", 0, 0, 100, 100);
    typed.AddComponent<Label>().text = "ليلى";
    Object& joined = AddBox(*canvasObject, "lblJoined", 100, 0, 100, 100);
    // In reading order: initial lam, medial yeh, medial lam and final alef maksura.
    joined.AddComponent<Label>().text = "\uFEDF\uFEF4\uFEE0\uFEF0";
    const auto frame = Frame();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < 100; ++x) differing += std::abs(At(*frame, x, y).r - At(*frame, x + 100, y).r) > 100;
    }
    // Keeps two blank halves, which would also match, from passing.
    EXPECT_GT(LitPixels(*frame, 0, 100), 20);
    EXPECT_LT(differing, 5);
}

TEST_F(RendererTest, AMissingPictureIsLoggedOnceAndTheRestIsDrawn) {
    LogCapture log;
    AddImage(*canvasObject, 0, 0, 100, 100, Color::White()).sprite = Sprite::FromResource("Icons/no_such_picture");
    AddImage(*canvasObject, 100, 0, 100, 100, {0, 1, 0, 1});
    // Drawn twice on purpose: an error logged on each frame would bring the count below to 2.
    Frame();
    const auto frame = Frame();
    ExpectPixel(At(*frame, 50, 50), {0, 0, 0}, "nothing where the picture is missing");
    ExpectPixel(At(*frame, 150, 50), {0, 255, 0}, "the next image is drawn");
    EXPECT_TRUE(log.Contains("Icons/no_such_picture"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(RendererTest, ScrollViewsClipTheirContent) {
    Object& view = AddBox(*canvasObject, "lstRows", 0, 0, 100, 100);
    view.AddComponent<ScrollView>();
    // Reaches to x 200, past the view's right edge at 100, so (150, 50) is black only if the view
    // cuts it off.
    AddImage(view, 0, 0, 200, 100, Color::White());
    Object& inner = AddBox(view, "lstInner", 0, 0, 50, 50);
    inner.AddComponent<ScrollView>();
    // Larger than the inner view's 50 by 50. Red would cover (75, 75) too if the inner view did
    // not clip it, and white there shows that it does.
    AddImage(inner, 0, 0, 200, 100, Color::Red());
    const auto frame = Frame();
    ExpectPixel(At(*frame, 25, 25), {255, 0, 0}, "inside both views");
    ExpectPixel(At(*frame, 75, 75), {255, 255, 255}, "inside the outer view only");
    ExpectPixel(At(*frame, 150, 50), {0, 0, 0}, "outside every view");
}

TEST_F(RendererTest, ParticlesDrawInTheWorldAndOnCanvases) {
    Particle still;
    still.size = 1.0f;
    still.lifetime = 100.0f;
    still.color = Color::Red();
    Object& spark = scene.CreateObject("sparks");
    ParticleBurst& worldBurst = spark.AddComponent<ParticleBurst>();
    // Without gravity, and with a lifetime far longer than one frame, the particle is still in
    // place when the frame is read.
    worldBurst.gravity = {0, 0};
    still.position = {5, 2.5f};
    // The braces copy the particle, so changing still below for the canvas leaves this burst as it
    // is.
    worldBurst.SetParticles({still});

    // The box covers just 10 by 10 pixels in the corner; a particle at (50, 50) therefore also
    // shows that particles are not cut to their object's rectangle.
    Object& confetti = AddBox(*canvasObject, "confetti", 0, 0, 10, 10);
    ParticleBurst& canvasBurst = confetti.AddComponent<ParticleBurst>();
    canvasBurst.gravity = {0, 0};
    still.position = {50, 50};
    still.size = 10.0f;
    still.color = {0, 1, 0, 1};
    still.alpha = 0.5f;
    canvasBurst.SetParticles({still});

    const auto frame = Frame();
    ExpectPixel(At(*frame, 150, 75), {255, 0, 0}, "world particle");
    ExpectPixel(At(*frame, 50, 50), {0, 128, 0}, "canvas particle, half faded");
    ExpectPixel(At(*frame, 60, 50), {0, 0, 0}, "beyond its size");
}

// Segments come from left to right as seen on screen, while the text inside one keeps its typed
// order. In a line that starts in Arabic, the Latin name typed last comes first, and the space
// between the words stays with the Arabic part.
TEST(BidiLine, LinesBecomeSegmentsOfOneDirectionInScreenOrder) {
    using Segments = std::vector<std::pair<std::string, bool>>;
    const std::vector<std::pair<std::string, Segments>> cases{
        {"Tom", {{"Tom", false}}},
        {"سارة", {{"سارة", true}}},
        {"Léa سارة", {{"Léa ", false}, {"سارة", true}}},
        {"سارة Léa", {{"Léa", false}, {"سارة ", true}}},
        {"שרה", {{"שרה", true}}},
        {"", {{"", false}}},
    };
    for (const auto& [line, expected] : cases) {
        Segments seen;
        for (const BidiLine::Segment& segment : BidiLine::VisualSegments(line)) seen.emplace_back(segment.text, segment.rightToLeft);
        EXPECT_EQ(seen, expected) << line;
    }
    // The two lines hold the same words in opposite order, so the one that comes first sets the
    // direction of the whole line.
    EXPECT_TRUE(BidiLine::IsRightToLeft("سارة Léa"));
    EXPECT_FALSE(BidiLine::IsRightToLeft("Léa سارة"));
    // Bytes that are not UTF-8 do not stop the line.
    EXPECT_FALSE(BidiLine::VisualSegments("a\xC3").empty());
}
