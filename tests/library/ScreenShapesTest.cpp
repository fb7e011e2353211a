/*
 * Opens two screens of the app by tapping, at several screen shapes, and measures where their
 * widgets really lie in pixels. ExpectTouchable checks the named widgets for staying on the
 * screen, for size and for overlap. The fixture joins the main scene's helpers to a test
 * parameter, and SetUp builds the scene at that size before the test body runs.
 */
#include "MainSceneFixture.h"

#include <algorithm>

namespace {
struct ScreenShape {
    int width;
    int height;
};

// Ordinary, square-ish and very wide screens.
const ScreenShape kShapes[] = {{1600, 900}, {1024, 768}, {2400, 1080}};

// The comparisons are strict, so widgets that merely share an edge do not overlap: x 0 to 100 and
// x 100 to 200 lie apart.
bool Overlap(const Rect& pA, const Rect& pB) {
    return pA.x < pB.x + pB.width && pB.x < pA.x + pA.width && pA.y < pB.y + pB.height && pB.y < pA.y + pA.height;
}

std::string Describe(const Rect& pRect) {
    return std::to_string(pRect.x) + "," + std::to_string(pRect.y) + " " + std::to_string(pRect.width) + "x" + std::to_string(pRect.height);
}
}  // namespace

class ScreenShapesTest : public MainSceneTest, public ::testing::WithParamInterface<ScreenShape> {
protected:
    void SetUp() override {
        // The drawing must be saved before the start, so that home has an item for the manage test
        // to tap.
        GivenDrawings({Record48(0, 12)});
        Start(GetParam().width, GetParam().height);
    }

    // Every widget lies on the screen and none covers another; the screen's own
    // buttons (all but the toolbar's back button, sized with the paint pots)
    // are big enough for a small finger.
    void ExpectTouchable(const std::vector<std::string>& pNames) {
        // A tenth of the height: 90 pixels at 1600x900, 76.8 at 1024x768 and 108 at 2400x1080. The
        // smaller side of a widget has to reach it.
        const float minimum = static_cast<float>(Screen::height) / 10.0f;
        std::vector<Rect> rects;
        for (const std::string& name : pNames) {
            const Rect rect = RectLayout::ScreenRect(Named(name));
            EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= Screen::width && rect.y + rect.height <= Screen::height)
                << name << " leaves the screen: " << Describe(rect);
            if (name != "btnBack") EXPECT_GE(std::min(rect.width, rect.height), minimum) << name << " is too small: " << Describe(rect);
            rects.push_back(rect);
        }
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a widget with itself.
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << pNames[i] << " " << Describe(rects[i]) << " covers " << pNames[j] << " "
                                                          << Describe(rects[j]);
            }
        }
    }
};

TEST_P(ScreenShapesTest, NewDrawingChoicesStartButtonAndBackButtonLieApart) {
    Tap(*scene->Find("NewDrawingButton"));
    Wait(1.5);
    ASSERT_TRUE(Controller().menuNouveau->GetObject().ActiveSelf());
    ExpectTouchable({"btnBack", "GridSize8x6", "GridSize12x10", "GridSize14x14", "GridSize16x14", "GridSize16x15", "btnNewDrawing", "btnPlay"});
}

TEST_P(ScreenShapesTest, ManagePictureAndItsButtonsLieApart) {
    Tap(*scene->Find("DrawingItem"));
    Wait(1.0);
    ASSERT_TRUE(Manage().GetObject().ActiveSelf());
    ExpectTouchable({"btnBack", "panPicture", "btnEdit", "btnExport", "btnDelete"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& pInfo) {
                             // Gives names such as "1600x900". GoogleTest accepts only letters,
                             // digits and underscores here, and the names must differ, so two
                             // shapes of the same size cannot both be listed.
                             return std::to_string(pInfo.param.width) + "x" + std::to_string(pInfo.param.height);
                         });
