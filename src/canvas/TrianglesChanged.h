#pragma once

#include <vector>

#include "engine/Color.h"

class Triangle;

// What made triangles change colour.
enum class ChangeCause { Paint, Erase, Undo, Redo };

// One triangle that took a new colour.
struct TriangleChange {
    Triangle* triangle = nullptr;
    Color oldColor;
    Color newColor;
};

// The triangles that one action changed, told at once to everyone who follows
// the picture (music, tutorial player, editor, history).
struct TrianglesChanged {
    // The pointer whose stroke changed them; noStroke for undo and redo.
    static constexpr int noStroke = -1000;

    ChangeCause cause = ChangeCause::Paint;
    int fingerId = noStroke;
    std::vector<TriangleChange> lstChanges;

    bool IsStroke() const { return cause == ChangeCause::Paint || cause == ChangeCause::Erase; }
};
