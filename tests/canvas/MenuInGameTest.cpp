/*
 * Drives the paint pots of the drawing screen: choosing a colour, sliding covers over the pots
 * that are disabled, and keeping pots large enough for a finger. PaletteScene builds the screen
 * and opens a drawing; a test then acts through the menu, a pot or a click and moves time on with
 * Frame or RunFor. Covers and paint blobs animate, so a test gives them their time before it
 * checks where they end.
 */
#include <gtest/gtest.h>

#include "CanvasTestScene.h"
#include "canvas/Gouache.h"
#include "canvas/GouachePalette.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "ui/UISlide.h"

namespace {
struct PaletteScene : CanvasTestScene {
    // The false is the handheld flag. It stays so at every size used here, so the tablet and phone
    // cases differ from the desktop by pixels and dpi only.
    explicit PaletteScene(int pWidth = 1600, int pHeight = 900, float pDpi = 96.0f) : CanvasTestScene(pWidth, pHeight, false, pDpi) {
        BuildScreen();
        OpenDrawing(1);
    }
    MenuInGame& Menu() { return *screen.menuInGame; }
    Gouache& Pot(int pIndex) { return Menu().GetGouacheAt(pIndex); }
    Object& CoverOf(int pIndex) { return Pot(pIndex).Cover()->GetObject(); }
    // A pot is covered when its cover is shown where the cover rests over it.
    bool IsCovered(int pIndex) {
        // A cover still sliding is active but not yet at openedPosition, so it counts as not
        // covered, whichever way it moves. A test that wants a pot fully uncovered therefore looks
        // at the cover's ActiveSelf instead.
        UISlide& cover = *Pot(pIndex).Cover();
        return cover.GetObject().ActiveSelf() && cover.GetObject().localPosition == cover.openedPosition;
    }
    Vector2 ScreenCentreOf(const Object& pObject) const { return RectLayout::ScreenRect(pObject).Center(); }
};
}  // namespace

TEST(MenuInGame, PotsFollowThePaletteOrderAndTheFirstIsSelectedAtStart) {
    PaletteScene world;
    ASSERT_EQ(world.Menu().tabGouaches.size(), GouachePalette::Colors().size());
    for (int i = 0; i < GouachePalette::Count(); ++i) {
        EXPECT_EQ(world.Pot(i).colorName, GouachePalette::At(i).colorName);
        EXPECT_EQ(world.Pot(i).imgGouache->color, GouachePalette::At(i).color);
        EXPECT_FALSE(world.IsCovered(i));
    }
    world.RunFor(0.5);
    EXPECT_EQ(world.dessinController->CurrentColor(), GouachePalette::At(0).color);
    EXPECT_EQ(world.Pot(0).imgPaint->GetObject().localScale, Vector3::One());
    EXPECT_EQ(world.Pot(0).imgGouache->sprite, world.Pot(0).spriteGouacheSelected);
    EXPECT_EQ(world.Pot(1).imgPaint->GetObject().localScale, Vector3::Zero());
    EXPECT_THROW(world.Menu().GetGouacheAt(GouachePalette::Count()), std::out_of_range);
}

TEST(MenuInGame, TappingAPotSelectsItsColourWithTheBlob) {
    PaletteScene world;
    world.RunFor(0.5);
    world.lstAnalytics.clear();
    world.Click(world.ScreenCentreOf(world.Pot(4).GetObject()));
    EXPECT_EQ(world.dessinController->CurrentColor(), GouachePalette::At(4).color);
    EXPECT_EQ(world.lstAnalytics, std::vector<std::string>{"event:SwitchColor_Blue"});

    Object& blob = world.Pot(4).imgPaint->GetObject();
    world.Frame();
    // One frame after the tap the blob is only part grown; the 0.35 s that follow must bring it to
    // full size.
    EXPECT_GT(blob.localScale.x, 0.0f);
    EXPECT_LT(blob.localScale.x, 1.0f);
    world.RunFor(0.35);
    EXPECT_EQ(blob.localScale, Vector3::One());
    EXPECT_EQ(world.Pot(0).imgPaint->GetObject().localScale, Vector3::Zero());
    EXPECT_EQ(world.Pot(0).imgGouache->sprite, world.Pot(0).spriteGouache);
}

TEST(MenuInGame, TwoSelectionsWithinATenthOfASecondPlayOneCueAndLogTwice) {
    PaletteScene world;
    world.RunFor(0.5);
    world.Events().clear();
    world.lstAnalytics.clear();

    world.Pot(2).Select(false);
    // The second selection comes 0.05 s after the first, so its cue is dropped but its event is
    // still logged. After the next 0.1 s, 0.15 s have passed since the cue, and a selection sounds
    // again.
    world.Frame(0.05);
    world.Pot(3).Select(false);
    EXPECT_EQ(world.CountEvents("UI_ColorSelection"), 1);
    EXPECT_EQ(world.lstAnalytics, (std::vector<std::string>{"event:SwitchColor_Yellow", "event:SwitchColor_Green"}));

    world.Frame(0.1);
    world.Pot(3).Select(true);
    EXPECT_EQ(world.CountEvents("UI_ColorSelection"), 2);
}

TEST(MenuInGame, SelectingTheSelectedPotLogsAgainAndKeepsItsLook) {
    PaletteScene world;
    world.RunFor(0.5);
    world.lstAnalytics.clear();
    world.Pot(0).Select(false);
    world.Frame();
    EXPECT_EQ(world.lstAnalytics, std::vector<std::string>{"event:SwitchColor_Red"});
    // Checked after a single frame, when a blob that had started growing again from zero would
    // still be below full size.
    EXPECT_EQ(world.Pot(0).imgPaint->GetObject().localScale, Vector3::One());
    EXPECT_EQ(world.Pot(0).imgGouache->sprite, world.Pot(0).spriteGouacheSelected);
}

TEST(MenuInGame, CoversLeaveOnlyTheStepsColourThenEveryColour) {
    PaletteScene world;
    world.Menu().DisableAllButColorAtIndex(2);
    world.RunFor(0.5);
    // Pot 4 was covered by the first call and must come free, while pot 2, free until now, must be
    // covered.
    world.Menu().DisableAllButColorAtIndex(4);
    world.RunFor(0.5);
    for (int i = 0; i < GouachePalette::Count(); ++i) {
        EXPECT_EQ(world.IsCovered(i), i != 4) << "pot " << i;
        EXPECT_EQ(world.Pot(i).isEnabled, i == 4) << "pot " << i;
    }
    EXPECT_FALSE(world.CoverOf(4).ActiveSelf());

    world.Menu().EnableAllColors();
    world.RunFor(0.5);
    for (int i = 0; i < GouachePalette::Count(); ++i) EXPECT_FALSE(world.CoverOf(i).ActiveSelf()) << "pot " << i;
}

TEST(MenuInGame, ChangesWithinTheSlideTimeEndAsTheLastOneSays) {
    PaletteScene world;
    world.Menu().DisableAllButColorAtIndex(1);
    world.Frame();
    // Each change comes one frame after the last, while covers are still sliding. The second of
    // running time lets every slide end, so one left over from an earlier call would show as a
    // cover out of place.
    world.Menu().EnableAllColors();
    world.Frame();
    world.Menu().DisableAllButColorAtIndex(1);
    world.RunFor(1.0);
    for (int i = 0; i < GouachePalette::Count(); ++i) EXPECT_EQ(world.IsCovered(i), i != 1) << "pot " << i;
}

TEST(MenuInGame, EnablingAnEnabledPotStartsNoAnimation) {
    PaletteScene world;
    world.Menu().ResetGouacheSelectionnableState(false);
    for (int i = 0; i < GouachePalette::Count(); ++i) {
        EXPECT_FALSE(world.scene.Tweens().HasTweens(world.CoverOf(i)));
        EXPECT_FALSE(world.CoverOf(i).ActiveSelf());
    }
    world.Menu().DisableAllButColorAtIndex(0);
    world.RunFor(0.5);
    const Vector3 resting = world.CoverOf(3).localPosition;
    // The other direction: covering a covered pot again must neither start a tween nor move the
    // cover from its resting place.
    world.Pot(3).SetIsEnabled(false, false);
    EXPECT_FALSE(world.scene.Tweens().HasTweens(world.CoverOf(3)));
    EXPECT_EQ(world.CoverOf(3).localPosition, resting);
}

TEST(MenuInGame, ACoveredPotTakesNoTap) {
    PaletteScene world;
    world.Menu().DisableAllButColorAtIndex(0);
    world.RunFor(0.5);
    world.Click(world.ScreenCentreOf(world.Pot(5).GetObject()));
    EXPECT_EQ(world.dessinController->CurrentColor(), GouachePalette::At(0).color);
    // The tutorial player still chooses a covered pot itself.
    world.Pot(5).Select(true);
    EXPECT_EQ(world.dessinController->CurrentColor(), GouachePalette::At(5).color);
}

TEST(MenuInGame, ResettingWithoutAnimationUncoversAtOnce) {
    PaletteScene world;
    world.Menu().DisableAllButColorAtIndex(6);
    world.RunFor(0.5);
    // No time passes between this call and the check, so the covers have to be gone when it
    // returns.
    world.Menu().ResetGouacheSelectionnableState(true);
    for (int i = 0; i < GouachePalette::Count(); ++i) EXPECT_FALSE(world.CoverOf(i).ActiveSelf()) << "pot " << i;
}

TEST(MenuInGame, PotsAreAtLeastNineMillimetresOnTabletsAndPhones) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
    };
    // The minimum is the larger of two floors, with 25.4 mm to the inch. The densest phone needs 9
    // × 520 / 25.4 = 184 pixels against 88 from its height, so the finger size decides; on the
    // desktop 9 mm is only 34 pixels and the height asks for 73.
    for (Case c : {Case{"tablet", 2048, 1536, 264.0f}, Case{"small tablet", 1280, 800, 216.0f}, Case{"phone", 2400, 1080, 400.0f},
                   Case{"dense phone", 2400, 1080, 460.0f}, Case{"densest phone", 2340, 1080, 520.0f},
                   Case{"desktop", 1600, 900, 96.0f}}) {
        PaletteScene world(c.width, c.height, c.dpi);
        // At least 9 mm, and never smaller than a tenth and a half of the screen's height.
        const float minimum = std::max(9.0f * c.dpi / 25.4f, c.height / 10.5f * 0.86f - 0.5f);
        const Rect back = RectLayout::ScreenRect(*world.scene.Find("btnBack"));
        EXPECT_GE(std::min(back.width, back.height), minimum) << c.name << " back button";
        EXPECT_LE(world.Menu().toolbarScreenWidth, 0.4f * c.width) << c.name;
        for (int i = 0; i < GouachePalette::Count(); ++i) {
            const Rect pot = RectLayout::ScreenRect(world.Pot(i).GetObject());
            EXPECT_GE(pot.width, minimum) << c.name << " pot " << i;
            EXPECT_GE(pot.height, minimum) << c.name << " pot " << i;
            EXPECT_GE(pot.y, 0.0f) << c.name << " pot " << i;
            EXPECT_LE(pot.x + pot.width, world.Menu().toolbarScreenWidth) << c.name << " pot " << i;
        }
    }
}

// A window too small and dense for fingertip pots in any toolbar the grid can
// spare (844 x 390 pixels at 460 per inch): the toolbar stays narrow instead
// of taking two fifths of the width for pots that still fall short.
TEST(MenuInGame, ATinyDenseWindowKeepsTheGridItsRoom) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
        float maximumShare;
    };
    // At 460 dpi 9 mm is 163 pixels, while a quarter of 844 leaves the whole toolbar 211. The
    // densest phone has the width to spare and may use up to 0.4 × 2340 = 936. The lower bound of
    // a tenth keeps the toolbar from shrinking away.
    for (Case c : {Case{"tiny dense window", 844, 390, 460.0f, 0.25f}, Case{"phone in points", 844, 390, 153.0f, 0.25f},
                   Case{"densest phone", 2340, 1080, 520.0f, 0.4f}}) {
        PaletteScene world(c.width, c.height, c.dpi);
        EXPECT_LE(world.Menu().toolbarScreenWidth, c.maximumShare * c.width) << c.name;
        EXPECT_GT(world.Menu().toolbarScreenWidth, 0.1f * c.width) << c.name;
    }
}
