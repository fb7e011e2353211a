#pragma once

#include <string>

#include "engine/Input.h"

// Where a replay points: pixels or fractions of the window (x from the left,
// y from the bottom, as the app counts), or the centre of a named object.
struct ReplayPosition {
    float x = 0;
    float y = 0;
    bool xIsFraction = false;
    bool yIsFraction = false;
    std::string objectName;  // set for "@name"
};

// Which pointer an input command moves: a finger (by id) or the mouse.
struct ReplayPointer {
    bool mouse = false;
    int finger = 0;
};

// One line of a replay script.
struct ReplayCommand {
    enum class Kind { Tap, Press, Move, Release, Drag, Key, Type, WaitSeconds, WaitFrames, Screenshot, Dump, Resize, Quit };
    enum class KeyAction { PressAndRelease, Down, Up };

    Kind kind = Kind::Quit;
    int line = 0;
    ReplayPosition position;  // tap, press, move, release (when hasPosition), drag's start
    bool hasPosition = false;
    ReplayPosition target;    // drag's end
    ReplayPointer pointer;
    float seconds = 0;        // drag duration, wait
    int frames = 0;           // wait frames
    int width = 0;            // resize
    int height = 0;
    KeyCode key = KeyCode::Escape;
    KeyAction keyAction = KeyAction::PressAndRelease;
    std::string text;         // typed text, or the file of screenshot and dump
};
