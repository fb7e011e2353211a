/*
 * Tests components that adjust elements to the screen's aspect ratio, and others that set a
 * sprite's layer or take elements away on some platforms. For the shape tests one scene carries
 * all the ratio adapters, and the tests set the static screen size, run frames and compare the
 * layout with the thresholds. The layer and platform tests go through small tables of settings and
 * expected results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "ui/ConfigureLayoutOnRatio.h"
#include "ui/DisableForPlatform.h"
#include "ui/MoveOnIPhone.h"
#include "ui/MoveOnIPhoneX.h"
#include "ui/ScaleOnIPhoneX.h"
#include "ui/ScaleThisOnIPhoneX.h"
#include "ui/SetFrontLayer.h"
#include "ui/UICustomScaleIPhoneX.h"
#include "ui/UIScaleOnIPhoneX.h"
#include "UiTestScene.h"

namespace {
// A screen size with the ranges its aspect ratio falls into. The ranges overlap: 2.0 is both wide
// and sixteenNine, while from 2.15 on a shape is veryWide and wide but no longer sixteenNine.
struct Shape {
    const char* name;
    int width;
    int height;
    bool veryWide;   // 2.15 or more
    bool wide;       // 2.0 or more
    bool sixteenNine;  // from 16:9 up to, not including, 2.15
};

// The rows sit on and just beside the limits: 2149 by 1000 is 2.149 and stays below, 2150 by 1000
// is 2.15 and counts as very wide. Another test takes row 5 by its index, so the order matters.
const Shape kShapes[] = {
    {"4:3", 1024, 768, false, false, false},
    {"exactly 16:9", 1600, 900, false, false, true},
    {"2.0", 2000, 1000, false, true, true},
    {"just below 2.15", 2149, 1000, false, true, true},
    {"exactly 2.15", 2150, 1000, true, true, false},
    {"2400x1080", 2400, 1080, true, true, false},
};

// One element carrying each adapter, on a fresh scene of the given shape.
struct AdaptedScreen {
    UiTestScene ui;
    Object& scaled = ui.Widget("scaled");
    Object& safeArea = ui.Widget("safeArea");
    Object& moved16x9 = ui.Widget("moved16x9");
    Object& movedWide = ui.Widget("movedWide");
    Object& uiScaled = ui.Widget("uiScaled");
    Object& toScale = ui.Widget("toScale", &uiScaled);
    Object& toDisable = ui.Widget("toDisable");
    Object& toEnable = ui.Widget("toEnable");
    Object& custom = ui.Widget("custom", nullptr, {1000, 400});
    Object& row = ui.Widget("row");
    // Needs row to exist already, so it has to be declared after it.
    HorizontalLayoutGroup& layout = row.AddComponent<HorizontalLayoutGroup>();

    explicit AdaptedScreen(const Shape& pShape) {
        // The size is set before any adapter is added and before the first frame, so they start
        // out on the requested shape.
        Screen::width = pShape.width;
        Screen::height = pShape.height;
        scaled.AddComponent<ScaleOnIPhoneX>().scaleBy = {0.25f, 0.5f};
        safeArea.SetSizeDelta({0, 0});
        safeArea.AddComponent<ScaleThisOnIPhoneX>();
        moved16x9.AddComponent<MoveOnIPhone>().moveBy = {10, 20};
        movedWide.AddComponent<MoveOnIPhoneX>().moveBy = {-30, 40};
        auto& uiScale = uiScaled.AddComponent<UIScaleOnIPhoneX>();
        uiScale.m_objectsToScale = {&toScale};
        uiScale.m_scaleFactors = {{0.8f, 0.8f, 1}};
        uiScale.m_objectToDisable = {&toDisable};
        uiScale.m_objectToEnable = {&toEnable};
        // Both start the other way round, so that the else branch shows too.
        toDisable.SetActive(false);
        toEnable.SetActive(true);
        auto& customScale = custom.AddComponent<UICustomScaleIPhoneX>();
        customScale.RectOffsetX = 130;
        customScale.RectOffsetY = 50;
        customScale.m_layoutGroup = &layout;
        // This component and ConfigureLayoutOnRatio below both get the same layout. The paddings 7
        // and 1 differ so that the result shows which of them wrote last.
        customScale.leftPadding = 7;
        layout.spacing = 5;
        auto& configure = row.AddComponent<ConfigureLayoutOnRatio>();
        configure.layout = &layout;
        configure.spacing = 42;
        configure.textanchor = TextAnchor::MiddleCenter;
        configure.padding = RectOffset{1, 2, 3, 4};
        ui.Frame();
        ui.Frame();
    }
};
}  // namespace

TEST(ScreenShapeAdapters, EachAdapterActsOnTheShapesItIsFor) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        AdaptedScreen screen(shape);
        // The factors in scaleBy are added to the scale of 1: 1 + 0.25 gives 1.25 across, and 1 +
        // 0.5 gives 1.5 up.
        EXPECT_FLOAT_EQ(screen.scaled.localScale.x, shape.veryWide ? 1.25f : 1.0f);
        EXPECT_FLOAT_EQ(screen.scaled.localScale.y, shape.veryWide ? 1.5f : 1.0f);
        EXPECT_EQ(screen.safeArea.Rect().anchorMin.x != 0.5f, shape.veryWide);
        // At 2.0 both this element and movedWide are shifted, as the two ranges overlap between
        // 2.0 and 2.15.
        EXPECT_EQ(screen.moved16x9.localPosition, shape.sixteenNine ? Vector3(10, 20, 0) : Vector3());
        EXPECT_EQ(screen.movedWide.localPosition, shape.wide ? Vector3(-30, 40, 0) : Vector3());

        // Either way the two lists take opposite states.
        EXPECT_EQ(screen.toDisable.ActiveSelf(), !shape.veryWide);
        EXPECT_EQ(screen.toEnable.ActiveSelf(), shape.veryWide);
        EXPECT_FLOAT_EQ(screen.toScale.localScale.x, shape.veryWide ? 0.8f : 1.0f);
        const RectTransform& inset = screen.uiScaled.Rect();
        if (shape.veryWide) {
            // The inset is 130 pixels on the left and right, 50 at the bottom and none at the top,
            // written as shares of the screen. At 2400 by 1080 the anchors run from about 0.054 to
            // 0.946 across and start at about 0.046 in height.
            EXPECT_FLOAT_EQ(inset.anchorMin.x, 130.0f / shape.width);
            EXPECT_FLOAT_EQ(inset.anchorMin.y, 50.0f / shape.height);
            EXPECT_FLOAT_EQ(inset.anchorMax.x, (shape.width - 130.0f) / shape.width);
            EXPECT_FLOAT_EQ(inset.anchorMax.y, 1.0f);
        } else {
            // On other shapes the anchors stay in the centre, where the widget began.
            EXPECT_EQ(inset.anchorMin, Vector2(0.5f, 0.5f));
        }

        // The offsets come off both sides: 1000 - 2 * 130 = 740 and 400 - 2 * 50 = 300.
        EXPECT_EQ(screen.custom.Rect().sizeDelta, shape.veryWide ? Vector2(740, 300) : Vector2(1000, 400));
        EXPECT_EQ(screen.layout.padding.left, shape.veryWide ? 1 : 0) << "ConfigureLayoutOnRatio runs after the custom scale";
        EXPECT_FLOAT_EQ(screen.layout.spacing, shape.veryWide ? 42.0f : 5.0f);
        EXPECT_EQ(screen.layout.childAlignment, shape.veryWide ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft);
    }
}

TEST(ScreenShapeAdapters, AWindowThatChangesShapeTakesTheAdjustmentsBackAndGivesThemAgain) {
    // Row 5 is 2400 by 1080, about 2.22, so the test begins with the very wide adjustments in
    // place.
    AdaptedScreen screen(kShapes[5]);
    ASSERT_EQ(screen.movedWide.localPosition, Vector3(-30, 40, 0));
    // The ratios are about 1.33, 1.78, 2.22, 2.22 and 1.25. The repeated size shows that an
    // adjustment is not added twice: the scale must stay 1.25 and not grow to 1.5.
    const std::pair<int, int> sizes[] = {{1024, 768}, {1600, 900}, {2400, 1080}, {2400, 1080}, {1280, 1024}};
    for (const auto& [width, height] : sizes) {
        Screen::width = width;
        Screen::height = height;
        // One frame has to be enough for the adapters to notice the new size.
        screen.ui.Frame();
        const float aspect = static_cast<float>(width) / height;
        EXPECT_FLOAT_EQ(screen.scaled.localScale.x, aspect >= 2.15f ? 1.25f : 1.0f) << width << "x" << height;
        EXPECT_EQ(screen.movedWide.localPosition, aspect >= 2.0f ? Vector3(-30, 40, 0) : Vector3());
        // 1600 / 900 as a float is slightly above 1.777777, so exactly 16:9 falls inside the
        // range.
        EXPECT_EQ(screen.moved16x9.localPosition, aspect >= 1.777777f && aspect < 2.15f ? Vector3(10, 20, 0) : Vector3());
        EXPECT_EQ(screen.custom.Rect().sizeDelta, aspect >= 2.15f ? Vector2(740, 300) : Vector2(1000, 400));
        EXPECT_EQ(screen.toEnable.ActiveSelf(), aspect >= 2.15f);
    }
}

TEST(ScreenShapeAdapters, FrontLayerAndOrder) {
    UiTestScene ui;
    struct Case {
        bool onFront;
        int order;
        const char* layer;
        int orderAfter;
    };
    // An order of 0 means that the sprite keeps its own 7, while 3 or 5 replaces it. The layer and
    // the order are independent of each other.
    for (const Case& test : {Case{true, 0, "Front", 7}, Case{true, 3, "Front", 3}, Case{false, 0, "Default", 7}, Case{false, 5, "Default", 5}}) {
        Object& object = ui.scene.CreateObject("sprite");
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.sortingOrder = 7;
        auto& front = object.AddComponent<SetFrontLayer>();
        front.onFrontLayer = test.onFront;
        front.sortingOrder = test.order;
        ui.Frame();
        EXPECT_EQ(sprite.sortingLayerName, test.layer);
        EXPECT_EQ(sprite.sortingOrder, test.orderAfter);
    }
    // From here on, Set is called directly on a component that has already run its first frame.
    Object& object = ui.scene.CreateObject("sprite");
    auto& sprite = object.AddComponent<SpriteRenderer>();
    auto& front = object.AddComponent<SetFrontLayer>();
    ui.Frame();
    front.Set(true);
    EXPECT_EQ(sprite.sortingLayerName, "Front");
    front.Set(false, 4);
    EXPECT_EQ(sprite.sortingLayerName, "Front") << "the two-value form moves to Front only";
    EXPECT_EQ(sprite.sortingOrder, 4);
    // Unlike the two-value call above, the one-value form does take the sprite back to Default.
    front.Set(false);
    EXPECT_EQ(sprite.sortingLayerName, "Default");
}

TEST(ScreenShapeAdapters, PlatformElementsGoWhereTheyHaveNoUse) {
    struct Case {
        const char* platform;
        bool ifAndroid, ifiOS, ifOldiOS, destroy;
        bool stays;
    };
    // Each flag is tried against a platform name. The lower-case "android" row sets all but the
    // Android flag and stays, "ios" goes by the old iOS flag alone, and "desktop" stays with all
    // three set.
    const Case cases[] = {
        {"Android", true, false, false, false, false}, {"android", false, true, true, false, true},
        {"iOS", false, true, false, false, false},     {"ios", false, false, true, true, false},
        {"desktop", true, true, true, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.platform);
        UiTestScene ui;
        // Set before the component is added, so that it sees the right platform from its start.
        ui.platform.Device().platform = test.platform;
        Object& element = ui.Widget("element");
        auto& disable = element.AddComponent<DisableForPlatform>();
        disable.disableIfAndroid = test.ifAndroid;
        disable.disableIfiOS = test.ifiOS;
        disable.disableIfOldiOS = test.ifOldiOS;
        disable.destroyInsteadOfDisable = test.destroy;
        ui.Frame();
        ui.Frame();
        // The second argument lets the search find inactive elements too, so a null result means
        // destroyed and not merely hidden.
        Object* found = ui.scene.Find("element", true);
        EXPECT_EQ(found && found->ActiveSelf(), test.stays);
        // Separates the two ways of going: the element is missing when destroy is set, and present
        // but inactive otherwise.
        if (!test.stays) EXPECT_EQ(found == nullptr, test.destroy);
    }
}
