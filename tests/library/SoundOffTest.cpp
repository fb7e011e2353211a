#include "MainSceneFixture.h"

#include <algorithm>

#include "services/SoundManager.h"

namespace {
bool Has(const std::vector<std::string>& pEvents, const std::string& pEvent) {
    return std::find(pEvents.begin(), pEvents.end(), pEvent) != pEvents.end();
}
}  // namespace

// With the music setting off, a start plays no drawing music and no
// drawing-start cue, while taps, pot choices, the back button and clips
// sound as always; no volume is turned down.
TEST_F(MainSceneTest, SoundOffSilencesOnlyTheDrawingMusic) {
    GivenDrawings({Record48(0, 5)});
    AccountManager::Instance().SetSound(false);
    AccountManager::ResetForTests();
    Start();
    EXPECT_FLOAT_EQ(platform.Audio().GlobalVolume(), 1.0f);
    EXPECT_FLOAT_EQ(platform.Music().volume, 1.0f);

    auto& events = platform.Music().lstEvents;
    events.clear();
    Tap(*Home().LibertyContentParent->GetChild(0));
    EXPECT_TRUE(Has(events, "UI_Clic"));
    Grille* grille = nullptr;
    for (Grille* candidate : Controller().grilleController->tabGrilles) {
        if (candidate->largeur * candidate->hauteur == 48) grille = candidate;
    }
    ASSERT_NE(grille, nullptr);
    Controller().StartNewDrawing(*grille);
    Frames(2);
    Paint(*grille, 4);
    Controller().Back();
    Frames(2);
    EXPECT_FALSE(Has(events, "UI_GridStart"));
    EXPECT_FALSE(Has(events, "Mus_StartMusic"));
    EXPECT_TRUE(Has(events, "Mus_StopMusic"));
    EXPECT_TRUE(Has(events, "UI_HomeButton"));

    platform.Audio().lstPlays.clear();
    MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(0)->OnClick();
    Frames(1);
    ASSERT_EQ(platform.Audio().lstPlays.size(), 1u);
    EXPECT_EQ(platform.Audio().lstPlays[0].clip, "Sounds/ThumbnailTap");
}

// The scene's sound-effect player carries the success and error jingles.
TEST_F(MainSceneTest, TheSuccessAndErrorJinglesPlay) {
    Start();
    platform.Audio().lstPlays.clear();
    EXPECT_GT(SoundManager::Instance().PlaySoundSuccess(true), 0.0f);
    EXPECT_GT(SoundManager::Instance().PlaySoundSuccess(false), 0.0f);
    ASSERT_EQ(platform.Audio().lstPlays.size(), 2u);
    EXPECT_EQ(platform.Audio().lstPlays[0].clip, "Sounds/Success");
    EXPECT_EQ(platform.Audio().lstPlays[1].clip, "Sounds/Error");
}
