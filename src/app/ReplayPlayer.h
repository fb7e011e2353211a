#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ReplayCommand.h"

class Scene;

// Plays a replay script into the engine's input, one frame at a time. Input
// commands take frames (press, move, release and type one each, tap and key
// two: down, then up), waits take their time at 60 frames per second, and
// screenshot, dump, resize and quit take none.
class ReplayPlayer {
public:
    static constexpr int kFramesPerSecond = 60;
    using Screenshotter = std::function<bool(const std::filesystem::path&)>;
    // Gives the window or the off-screen surface a new size; false when it cannot.
    using Resizer = std::function<bool(int pWidth, int pHeight)>;

    ReplayPlayer(std::vector<ReplayCommand> pCommands, Scene& pScene, Screenshotter pScreenshot);

    // The scene that replaced the one it played into.
    void SetScene(Scene& pScene) { scene = &pScene; }
    void SetResizer(Resizer pResize) { resize = std::move(pResize); }
    // Feeds the input of the coming frame; false once the script is over.
    bool BeforeFrame();
    // Set when a command could not be carried out; the script stops there.
    const std::string& Error() const { return error; }

private:
    using Step = std::function<void()>;

    void Execute(const ReplayCommand& pCommand);
    void QueuePointer(const ReplayCommand& pCommand);
    void QueueDrag(const ReplayCommand& pCommand);
    void QueueKey(const ReplayCommand& pCommand);
    bool Resolve(const ReplayCommand& pCommand, const ReplayPosition& pPosition, Vector2& pOut);
    void Fail(const ReplayCommand& pCommand, const std::string& pWhat);

    void Down(const ReplayPointer& pPointer, Vector2 pAt);
    void MoveTo(const ReplayPointer& pPointer, Vector2 pAt);
    void Up(const ReplayPointer& pPointer, Vector2 pAt);
    void Remember(const ReplayPointer& pPointer, Vector2 pAt);
    Vector2* LastPosition(int pPointerId);

    std::vector<ReplayCommand> lstCommands;
    Scene* scene;
    Screenshotter screenshot;
    Resizer resize;
    std::size_t next = 0;
    std::deque<Step> lstSteps;  // one per coming frame
    int idleFrames = 0;
    bool over = false;
    std::string error;
    // Last position of each pointer (the mouse as -1), for a release without one.
    std::vector<std::pair<int, Vector2>> lstLastPositions;
};
