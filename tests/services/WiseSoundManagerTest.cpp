/*
 * Checks that sounds played through the shared WiseSoundManager reach the music backend, whether
 * the scene placed a manager, has none, or there is no scene at all. HeadlessPlatform records the
 * banks loaded and the events posted, and the tests compare those lists. The platform is built
 * before the scene, which takes its clock.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/WiseSoundManager.h"

using Events = std::vector<std::string>;

TEST(WiseSoundManager, SceneManagerLoadsTheBankOnceAndPostsInOrder) {
    HeadlessPlatform platform;
    Scene scene("main", platform.Services().clock.get());
    auto& placed = scene.CreateObject("Sound").AddComponent<WiseSoundManager>();

    EXPECT_EQ(&WiseSoundManager::Instance(), &placed);
    WiseSoundManager::Instance().PlaySound("UI_GridStart");
    WiseSoundManager::Instance().PlaySound("Mus_StartMusic");

    EXPECT_EQ(platform.Music().lstBanks, Events{"Tessary_Soundbank.bnk"});
    EXPECT_EQ(platform.Music().lstEvents, (Events{"UI_GridStart", "Mus_StartMusic"}));
}

TEST(WiseSoundManager, SceneWithoutManagerGetsAHiddenOne) {
    HeadlessPlatform platform;
    Scene scene("main", platform.Services().clock.get());

    WiseSoundManager::Instance().PlaySound("UI_Clic");

    // The holder is inactive, so the search has to include inactive objects.
    Object* holder = scene.Find("WiseSoundManager", true);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->ActiveSelf());
    EXPECT_EQ(platform.Music().lstEvents, Events{"UI_Clic"});
}

TEST(WiseSoundManager, EachNewSceneLoadsTheBankAgain) {
    HeadlessPlatform platform;
    {
        Scene first("main", platform.Services().clock.get());
        WiseSoundManager::Instance().PlaySound("UI_Clic");
    }
    Scene second("main", platform.Services().clock.get());
    second.CreateObject("Sound").AddComponent<WiseSoundManager>();
    WiseSoundManager::Instance().PlaySound("UI_Trash");

    // Loading is counted per scene: two scenes with one sound each give two loads.
    EXPECT_EQ(platform.Music().lstBanks.size(), 2u);
    EXPECT_EQ(platform.Music().lstEvents, (Events{"UI_Clic", "UI_Trash"}));
}

TEST(WiseSoundManager, WithoutSceneOrServicesNothingCrashes) {
    WiseSoundManager::Instance().PlaySound("UI_Clic");
    HeadlessPlatform platform;
    // With services but no scene the event is posted, while the call made before the platform
    // stood leaves no trace.
    WiseSoundManager::Instance().PlaySound("UI_Clic");
    EXPECT_EQ(platform.Music().lstEvents, Events{"UI_Clic"});
}
