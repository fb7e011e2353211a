#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "account/AccountManager.h"
#include "app/TessaryApp.h"
#include "canvas/GouachePalette.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/SdlResources.h"

namespace fs = std::filesystem;

namespace {
constexpr int kWidth = 960;
constexpr int kHeight = 540;

// Distance in pixels from a point to the drag's segment.
float DistanceToSegment(Vector2 pPoint, Vector2 pFrom, Vector2 pTo) {
    const Vector2 along = pTo - pFrom;
    const float length2 = along.x * along.x + along.y * along.y;
    const Vector2 offset = pPoint - pFrom;
    const float t = std::clamp((offset.x * along.x + offset.y * along.y) / length2, 0.0f, 1.0f);
    return (pPoint - (pFrom + along * t)).Magnitude();
}
}  // namespace

// The app itself, headless, plays the replay: a finger drags across a new
// drawing, and the picture shows painted triangles under the path and nowhere else.
TEST(DrawingReplay, ADragPaintsTheTrianglesUnderThePathOnly) {
    HeadlessFileSystem folder;
    const fs::path work = folder.PersistentDataPath();
    const fs::path before = fs::current_path();
    fs::current_path(work);
    AccountManager::ResetForTests();
    AppOptions options;
    options.headless = true;
    options.replay = fs::path(TESSARY_SOURCE_ASSETS).parent_path() / "tests/canvas/replays/drag-across-grid.txt";
    options.dataFolder = work / "data";
    options.width = kWidth;
    options.height = kHeight;
    const int result = TessaryApp(options).Run();
    AccountManager::ResetForTests();
    Input::Reset();
    fs::current_path(before);
    ASSERT_EQ(result, 0);

    LogCapture quiet;
    const auto picture = SdlResources(work).LoadPicture("drawing-drag", 0);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), kWidth);
    const Vector2 from{0.35f * kWidth, 0.3f * kHeight};
    const Vector2 to{0.75f * kWidth, 0.7f * kHeight};
    // A triangle touching the path reaches at most a cell's diagonal away: the grid fills 0.88 of the height in 10 rows.
    const float reach = 0.88f * kHeight / 10.0f * 1.5f;
    const Color red = GouachePalette::At(0).color;
    auto isRed = [&](int pX, int pY) { return picture->GetPixel(pX, pY) == red; };

    int painted = 0;
    // Right of the toolbar, whose red pot is red too.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = static_cast<int>(0.2f * kWidth); x < kWidth; ++x) {
            if (!isRed(x, y)) continue;
            ++painted;
            EXPECT_LE(DistanceToSegment({static_cast<float>(x), static_cast<float>(y)}, from, to), reach) << x << "," << y;
        }
    }
    EXPECT_GT(painted, 5000);
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
        const Vector2 at = from + (to - from) * t;
        bool near = false;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) near |= isRed(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
        }
        EXPECT_TRUE(near) << "nothing painted under the path at " << at.x << "," << at.y;
    }
}
