#include "MainSceneFixture.h"

#include <cmath>

#include "engine/Texture.h"
#include "engine/ui/Image.h"

// The manage screen's picture is drawn at the screen's own pixels: as many
// texture rows as the picture takes on the screen (phone at 3x, tablet at
// 2x, desktop), never the home card's small thumbnail stretched.
TEST_F(MainSceneTest, TheManageScreensPictureHasAPixelPerScreenPixel) {
    struct Size {
        const char* name;
        int width;
        int height;
    };
    for (const Size& size : {Size{"phone", 2532, 1170}, Size{"tablet", 2360, 1640}, Size{"desktop", 1600, 900}}) {
        GivenDrawings({Record48(0, 12)});
        Start(size.width, size.height);
        MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(0)->OnClick();
        Frames(2);
        ASSERT_TRUE(Manage().imgDrawing->sprite && Manage().imgDrawing->sprite->texture) << size.name;
        const float shown = RectLayout::ScreenRect(Manage().imgDrawing->GetObject()).height;
        const int rows = Manage().imgDrawing->sprite->texture->Height();
        EXPECT_GE(rows, static_cast<int>(std::floor(shown))) << size.name;
        EXPECT_LE(rows, static_cast<int>(std::ceil(shown)) + 1) << size.name;
        scene.reset();
        AccountManager::ResetForTests();
    }
}
