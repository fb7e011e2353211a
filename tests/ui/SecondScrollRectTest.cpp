/*
 * Tests a component that passes a drag from an inner scroll view to the outer one around it when
 * the drag goes mainly the outer way. The scene nests a horizontal row in a vertical list, and the
 * drags are handed straight to the component's begin and end methods, with no input system
 * between.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/ScrollView.h"
#include "ui/SecondScrollRect.h"
#include "UiTestScene.h"

namespace {
// A horizontal row inside a vertical list.
struct NestedViews : UiTestScene {
    Object& outer = Widget("List", nullptr, {800, 800});
    Object& inner = Widget("Row", &outer, {800, 200});
    ScrollView& outerView = outer.AddComponent<ScrollView>();
    ScrollView& innerView = inner.AddComponent<ScrollView>();
    SecondScrollRect* handOver = nullptr;

    explicit NestedViews(bool pInnerBothWays = false) {
        outerView.horizontal = false;
        outerView.content = &inner;
        // The directions are set before the component is added, as it judges both views by them.
        innerView.vertical = pInnerBothWays;
        handOver = &inner.AddComponent<SecondScrollRect>();
        Frame();
    }

    static PointerEventData Drag(Vector2 pFrom, Vector2 pTo) {
        PointerEventData data;
        data.pressPosition = pFrom;
        data.position = pTo;
        return data;
    }
};
}  // namespace

TEST(SecondScrollRect, HandsOverOnlyDragsThatGoMainlyTheOuterWay) {
    struct Case {
        Vector2 to;
        bool handedOver;
    };
    // An equal drag of 30 and 30 stays with the inner view. The vertical part must be larger, as
    // in 10 and 40, to hand it over.
    for (const Case& c : {Case{{30, 30}, false}, Case{{40, 10}, false}, Case{{10, 40}, true}}) {
        NestedViews views;
        EXPECT_FALSE(views.handOver->scrollOtherHorizontally);
        auto data = NestedViews::Drag({0, 0}, c.to);
        views.handOver->OnBeginDrag(data);
        EXPECT_EQ(views.handOver->scrollOther, c.handedOver) << c.to.x << "," << c.to.y;
        EXPECT_EQ(views.innerView.IsEnabled(), !c.handedOver);
        EXPECT_EQ(views.outerView.IsDragging(), c.handedOver);
        // Ending the drag brings back the starting state in every case, whether it was handed over
        // or not.
        views.handOver->OnEndDrag(data);
        EXPECT_FALSE(views.handOver->scrollOther);
        EXPECT_TRUE(views.innerView.IsEnabled());
        EXPECT_FALSE(views.outerView.IsDragging());
    }
}

TEST(SecondScrollRect, SaysWhenTheViewsDoNotFit) {
    // Must exist before the views, since the messages are logged while they are being built.
    LogCapture log;
    NestedViews both(true);
    EXPECT_TRUE(log.Contains("You have added the SecondScrollRect to a scroll view that already has both directions selected"));
    EXPECT_TRUE(log.Contains("The other scroll rect doesnt support scrolling horizontally"));
}
