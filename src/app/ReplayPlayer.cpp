/*
 * Turns replay commands into steps that feed Input, one step per frame. BeforeFrame drives it all:
 * it spends an idle frame, else runs the next queued step, else executes the next command, so a
 * command is read only when the waits and steps before it are done. Positions are worked out at
 * that moment, against the scene and window size of the time. The first failure stores its message
 * and ends the script.
 */
#include "app/ReplayPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/SceneDump.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

using Kind = ReplayCommand::Kind;

namespace {
// Cannot clash with a finger, since the script reader accepts no negative finger ids.
constexpr int kMouseId = -1;

// Rounds to the nearest frame: 0.5 s gives 30 frames, and 0.005 s gives none.
int FramesFor(float pSeconds) { return static_cast<int>(std::lround(pSeconds * ReplayPlayer::kFramesPerSecond)); }

int IdOf(const ReplayPointer& pPointer) { return pPointer.mouse ? kMouseId : pPointer.finger; }
}  // namespace

ReplayPlayer::ReplayPlayer(std::vector<ReplayCommand> pCommands, Scene& pScene, Screenshotter pScreenshot)
    : lstCommands(std::move(pCommands)), scene(&pScene), screenshot(std::move(pScreenshot)) {}

bool ReplayPlayer::BeforeFrame() {
    // Loops until something uses up the frame. For tap, screenshot, quit: the first call queues
    // the tap and runs its press, the second runs its release, and the third takes the screenshot,
    // meets quit and returns false.
    while (!over) {
        if (idleFrames > 0) {
            --idleFrames;
            return true;
        }
        if (!lstSteps.empty()) {
            Step step = std::move(lstSteps.front());
            lstSteps.pop_front();
            step();
            return true;
        }
        if (next >= lstCommands.size()) {
            over = true;
            break;
        }
        Execute(lstCommands[next++]);
    }
    return false;
}

void ReplayPlayer::Fail(const ReplayCommand& pCommand, const std::string& pWhat) {
    error = "line " + std::to_string(pCommand.line) + ": " + pWhat;
    Log::Error("Replay: " + error);
    // Ends the loop in BeforeFrame, so no later command is read.
    over = true;
    lstSteps.clear();
}

bool ReplayPlayer::Resolve(const ReplayCommand& pCommand, const ReplayPosition& pPosition, Vector2& pOut) {
    if (pPosition.objectName.empty()) {
        // Each axis has its own flag: in a window 800 wide, "0.5,200" means x 400 and y 200.
        pOut.x = pPosition.xIsFraction ? pPosition.x * Screen::width : pPosition.x;
        pOut.y = pPosition.yIsFraction ? pPosition.y * Screen::height : pPosition.y;
        return true;
    }
    const Object* found = scene->Find(pPosition.objectName);
    // A name fails both when nothing is found and when no centre can be worked out; pOut is to be
    // used only after true.
    if (!found || !SceneDump::CentreOf(*scene, *found, pOut.x, pOut.y)) {
        Fail(pCommand, "no active object named \"" + pPosition.objectName + "\" on the screen");
        return false;
    }
    return true;
}

void ReplayPlayer::Down(const ReplayPointer& pPointer, Vector2 pAt) {
    if (pPointer.mouse) {
        // The move comes first so that the button goes down at the new place, not where the mouse
        // was.
        Input::FeedMouseMove(pAt);
        Input::FeedMouseButton(true);
    } else {
        Input::FeedFingerDown(pPointer.finger, pAt);
    }
    Remember(pPointer, pAt);
}

void ReplayPlayer::Remember(const ReplayPointer& pPointer, Vector2 pAt) {
    if (Vector2* last = LastPosition(IdOf(pPointer))) {
        *last = pAt;
    } else {
        lstLastPositions.emplace_back(IdOf(pPointer), pAt);
    }
}

// Returns null for a pointer not used so far. The result points into the vector, so it must not be
// kept across a Remember call, which may add an entry and reallocate.
Vector2* ReplayPlayer::LastPosition(int pPointerId) {
    for (auto& [id, position] : lstLastPositions) {
        if (id == pPointerId) return &position;
    }
    return nullptr;
}

void ReplayPlayer::MoveTo(const ReplayPointer& pPointer, Vector2 pAt) {
    Remember(pPointer, pAt);
    if (pPointer.mouse) {
        Input::FeedMouseMove(pAt);
    } else {
        Input::FeedFingerMove(pPointer.finger, pAt);
    }
}

void ReplayPlayer::Up(const ReplayPointer& pPointer, Vector2 pAt) {
    Remember(pPointer, pAt);
    if (pPointer.mouse) {
        Input::FeedMouseMove(pAt);
        Input::FeedMouseButton(false);
    } else {
        Input::FeedFingerUp(pPointer.finger, pAt);
    }
}

void ReplayPlayer::QueuePointer(const ReplayCommand& pCommand) {
    Vector2 at;
    if (pCommand.kind == Kind::Release && !pCommand.hasPosition) {
        // Earlier steps have all run by now, so this is where the pointer really was last.
        if (const Vector2* last = LastPosition(IdOf(pCommand.pointer))) at = *last;
    } else if (!Resolve(pCommand, pCommand.position, at)) {
        // Resolve has already recorded the failure, so nothing is queued.
        return;
    }
    const ReplayPointer pointer = pCommand.pointer;
    switch (pCommand.kind) {
    case Kind::Tap:
        // Two steps put press and release on separate frames. The values are captured by copy
        // because the steps run after this method has returned.
        lstSteps.push_back([this, pointer, at] { Down(pointer, at); });
        lstSteps.push_back([this, pointer, at] { Up(pointer, at); });
        break;
    case Kind::Press: lstSteps.push_back([this, pointer, at] { Down(pointer, at); }); break;
    case Kind::Move: lstSteps.push_back([this, pointer, at] { MoveTo(pointer, at); }); break;
    // Only Release gets here, as Execute passes no other kinds than these four.
    default: lstSteps.push_back([this, pointer, at] { Up(pointer, at); }); break;
    }
}

void ReplayPlayer::QueueDrag(const ReplayCommand& pCommand) {
    Vector2 from, to;
    // Both ends are resolved before anything is queued, so a bad target never leaves a pointer
    // pressed. The end stays fixed even if the named object moves during the drag.
    if (!Resolve(pCommand, pCommand.position, from) || !Resolve(pCommand, pCommand.target, to)) return;
    const ReplayPointer pointer = pCommand.pointer;
    // At least one move, so a drag of 0 seconds still reaches its end. One of 0.5 s makes 30
    // moves, 32 frames with the press and release.
    const int frames = std::max(1, FramesFor(pCommand.seconds));
    lstSteps.push_back([this, pointer, from] { Down(pointer, from); });
    for (int i = 1; i <= frames; ++i) {
        // Starts at 1 because the press already covers the start: 4 frames give 1/4, 1/2, 3/4 and
        // the end.
        const Vector2 at = from + (to - from) * (static_cast<float>(i) / frames);
        lstSteps.push_back([this, pointer, at] { MoveTo(pointer, at); });
    }
    lstSteps.push_back([this, pointer, to] { Up(pointer, to); });
}

void ReplayPlayer::QueueKey(const ReplayCommand& pCommand) {
    const KeyCode key = pCommand.key;
    // Down skips the second step and Up the first; the default action queues both, on two frames.
    if (pCommand.keyAction != ReplayCommand::KeyAction::Up) lstSteps.push_back([key] { Input::FeedKey(key, true); });
    if (pCommand.keyAction != ReplayCommand::KeyAction::Down) lstSteps.push_back([key] { Input::FeedKey(key, false); });
}

void ReplayPlayer::Execute(const ReplayCommand& pCommand) {
    switch (pCommand.kind) {
    case Kind::Tap:
    case Kind::Press:
    case Kind::Move:
    case Kind::Release: QueuePointer(pCommand); break;
    case Kind::Drag: QueueDrag(pCommand); break;
    case Kind::Key: QueueKey(pCommand); break;
    case Kind::Type: lstSteps.push_back([text = pCommand.text] { Input::FeedText(text); }); break;
    // Can be set outright, not added to, because a command is read only once the count is back to
    // zero.
    case Kind::WaitSeconds: idleFrames = FramesFor(pCommand.seconds); break;
    case Kind::WaitFrames: idleFrames = pCommand.frames; break;
    case Kind::Screenshot:
        if (!screenshot(pCommand.text)) Fail(pCommand, "cannot save the screenshot " + pCommand.text);
        break;
    case Kind::Dump:
        if (!SceneDump::Save(*scene, pCommand.text)) Fail(pCommand, "cannot write the dump " + pCommand.text);
        break;
    case Kind::Resize:
        // Having no resizer counts as a failure too.
        if (!resize || !resize(pCommand.width, pCommand.height)) Fail(pCommand, "cannot resize to " + std::to_string(pCommand.width) + "x" + std::to_string(pCommand.height));
        break;
    case Kind::Quit: over = true; break;
    }
}
