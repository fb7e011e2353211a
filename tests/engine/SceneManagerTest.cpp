/*
 * Checks that a requested scene replaces the current one only when ReplaceWhenAsked runs and its
 * name is registered.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace {
class SceneManagerTest : public ::testing::Test {
protected:
    // The registry and the pending request are static, so they are cleared before and after each
    // test to keep tests independent.
    SceneManagerTest() { SceneManager::ResetForTests(); }
    ~SceneManagerTest() override { SceneManager::ResetForTests(); }
};
}  // namespace

TEST_F(SceneManagerTest, TheSceneAskedForReplacesTheCurrentOneOnceBuilt) {
    SceneManager::Register("main", [](Scene& pScene) { pScene.CreateObject("Built"); });
    auto scene = std::make_unique<Scene>("start");
    EXPECT_FALSE(SceneManager::ReplaceWhenAsked(scene, nullptr)) << "nothing was asked for";
    EXPECT_EQ(scene->Name(), "start");

    SceneManager::LoadSceneAsync("main");
    // The unique_ptr is refilled in place, so references into the old scene must not be used
    // afterwards.
    EXPECT_TRUE(SceneManager::ReplaceWhenAsked(scene, nullptr));
    EXPECT_EQ(scene->Name(), "main");
    EXPECT_NE(scene->Find("Built"), nullptr);
    EXPECT_FALSE(SceneManager::PendingRequest().has_value());
}

TEST_F(SceneManagerTest, AnUnknownSceneIsLoggedAndTheCurrentOneStays) {
    auto scene = std::make_unique<Scene>("start");
    LogCapture log;
    SceneManager::LoadSceneAsync("nowhere");
    // A failed request leaves the pointer untouched.
    EXPECT_FALSE(SceneManager::ReplaceWhenAsked(scene, nullptr));
    EXPECT_EQ(scene->Name(), "start");
    EXPECT_TRUE(log.Contains("no scene named \"nowhere\""));
}
