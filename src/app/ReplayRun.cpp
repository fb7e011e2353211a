/*
 * Ties a replay player to the display. The player's callbacks capture this object, so it must stay
 * at one address while they are in use.
 */
#include "app/ReplayRun.h"

#include "engine/Random.h"
#include "platform/sdl/SdlDisplay.h"

void ReplayRun::SeedRandom() { Random::Seed(kSeed); }

ReplayRun::ReplayRun(std::vector<ReplayCommand> pCommands, Scene& pScene, SdlDisplay& pDisplay)
    : scene(&pScene),
      display(pDisplay),
      player(std::move(pCommands), pScene, [this](const std::filesystem::path& pFile) {
          // Draws afresh before saving, from the member that FollowScene updates, so a replaced
          // scene is never drawn.
          display.Render(*scene);
          return display.SavePng(pFile);
      }) {
    player.SetResizer([this](int pWidth, int pHeight) { return display.Resize(pWidth, pHeight); });
}

void ReplayRun::FollowScene(Scene& pScene) {
    scene = &pScene;
    player.SetScene(pScene);
}
