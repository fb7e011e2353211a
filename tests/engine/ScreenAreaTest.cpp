/*
 * Runs tables of sizes through two static calculations: the part of a surface the screens are
 * shown in, and the place of a window on a display. Each row holds the input and the expected
 * rectangle, and its name is attached to a failure. Besides the exact values, both loops check a
 * bound the result may not cross.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ScreenArea.h"
#include "engine/WindowFit.h"

TEST(ScreenArea, PortraitAndSquareSurfacesShowTheScreensInACentredLandscapeBand) {
    struct Case {
        int width, height;
        ScreenArea area;
    };
    // A surface narrower than 4:3 gets a band of its full width and three quarters of that in
    // height, fractions dropped: 900 x 1600 gives 675 high at (1600 - 675) / 2 = 462.5, so 462.
    // From 4:3 on, the whole surface is used.
    const std::vector<Case> cases{
        {1600, 900, {0, 0, 1600, 900}},   {1024, 768, {0, 0, 1024, 768}}, {2400, 1080, {0, 0, 2400, 1080}},
        {900, 1600, {0, 462, 900, 675}},  {700, 900, {0, 187, 700, 525}}, {1000, 1000, {0, 125, 1000, 750}},
        {390, 844, {0, 276, 390, 292}},   {0, 0, {0, 0, 0, 0}},           {800, 600, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        const ScreenArea area = ScreenArea::Of(c.width, c.height);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(area.x, c.area.x) << name;
        EXPECT_EQ(area.y, c.area.y) << name;
        EXPECT_EQ(area.width, c.area.width) << name;
        EXPECT_EQ(area.height, c.area.height) << name;
        EXPECT_LE(area.y + area.height, c.height) << name;
    }
}

TEST(WindowFit, TheWindowLiesInTheUsableAreaAndKeepsItsSizeWhenItFits) {
    struct Case {
        const char* name;
        WindowFit usable, window, expected;
    };
    const WindowFit::Size smallest{480, 360};
    // An axis that fits keeps its position, one that sticks out is centred: 1000 + 1600 passes
    // 1920, so x becomes (1920 - 1600) / 2 = 160 while y stays 100. The smallest size enlarges a
    // window, but a display smaller than that wins over it.
    const std::vector<Case> cases{
        // A 1366x768 laptop with a 28-pixel panel and a 37-pixel title bar, asked for 1600x900.
        {"too large for a laptop", {0, 65, 1366, 703}, {-117, -66, 1600, 900}, {0, 65, 1366, 703}},
        {"fits and stays", {0, 28, 1920, 1052}, {160, 90, 1600, 900}, {160, 90, 1600, 900}},
        {"partly off the right edge", {0, 28, 1920, 1052}, {1000, 100, 1600, 900}, {160, 100, 1600, 900}},
        {"on a second display to the right", {1920, 0, 1280, 1024}, {100, 100, 1600, 900}, {1920, 100, 1280, 900}},
        {"never below the smallest window", {0, 0, 1920, 1080}, {10, 10, 200, 100}, {10, 10, 480, 360}},
        {"a display smaller than the smallest window", {0, 0, 400, 300}, {0, 0, 800, 600}, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        const WindowFit fit = WindowFit::Inside(c.usable, c.window, smallest);
        EXPECT_EQ(fit.x, c.expected.x) << c.name;
        EXPECT_EQ(fit.y, c.expected.y) << c.name;
        EXPECT_EQ(fit.width, c.expected.width) << c.name;
        EXPECT_EQ(fit.height, c.expected.height) << c.name;
        EXPECT_GE(fit.x, c.usable.x) << c.name;
        EXPECT_GE(fit.y, c.usable.y) << c.name;
        EXPECT_LE(fit.x + fit.width, c.usable.x + c.usable.width) << c.name;
        EXPECT_LE(fit.y + fit.height, c.usable.y + c.usable.height) << c.name;
    }
}
