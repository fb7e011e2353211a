#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ReplayCommand.h"
#include "app/ReplayPlayer.h"

class Scene;
class SdlDisplay;

// A replay script played on an app's frame loop, the same way in every build:
// screenshots show what the display last drew of the scene that is running,
// resizes go to the display, and the player follows the scene that replaced
// the one it started on. The caller moves its virtual clock a frame's time
// per frame.
class ReplayRun {
public:
    // Any fixed value: what matters is that every replay starts from the same one.
    static constexpr std::uint32_t kSeed = 20240601;
    static constexpr double kFrameSeconds = 1.0 / ReplayPlayer::kFramesPerSecond;

    // The app's random numbers from the fixed seed: before the scene is built, so that its pictures repeat.
    static void SeedRandom();

    ReplayRun(std::vector<ReplayCommand> pCommands, Scene& pScene, SdlDisplay& pDisplay);

    // Where a build resizes in its own way (the browser's page).
    void SetResizer(ReplayPlayer::Resizer pResize) { player.SetResizer(std::move(pResize)); }
    // Feeds the input of the coming frame; false once the script is over.
    bool BeforeFrame() { return player.BeforeFrame(); }
    // After each frame, with the scene that runs now.
    void FollowScene(Scene& pScene);
    // The failed command's line and what went wrong; empty while all went well.
    const std::string& Error() const { return player.Error(); }

private:
    Scene* scene;
    SdlDisplay& display;
    ReplayPlayer player;
};
