#pragma once

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "canvas/TrianglesChanged.h"
#include "engine/Color.h"

class Triangle;

// The strokes of the open drawing, for undo and redo. A stroke (one finger
// from down to up) is one step; steps are undone in the order their fingers
// were lifted, the last one first. Strokes of several fingers may cross the
// same triangle at once, so a triangle's colour is always worked out again
// from every step still done: the last such step's colour, or the colour it
// had when the history began. Undoing every step gives back that picture.
class DrawingHistory {
public:
    using Targets = std::vector<std::pair<Triangle*, Color>>;

    // Takes painting and erasing into their strokes' steps; undo and redo are not steps.
    void Record(const TrianglesChanged& pChanges);
    // The stroke of pFingerId is over: it becomes the step to undo first, and
    // nothing undone can be redone any more. A stroke that changed nothing is no step.
    void EndStroke(int pFingerId);
    // Forgets every step: undo goes back no further than the picture as it is now.
    void Clear();

    bool CanUndo() const { return !lstDone.empty(); }
    bool CanRedo() const { return !lstUndone.empty(); }
    // The colours that take the last step back (or redo the last undone one), and
    // the step moves to the other list; empty when there is none.
    Targets TakeUndo();
    Targets TakeRedo();

private:
    struct Entry {
        int step;
        Color color;
    };

    Targets ColoursOf(int pStep) const;
    Color ColourNow(Triangle* pTriangle) const;
    void ForgetUndone();

    int nextStep = 0;
    std::map<int, int> mapOpenStepOfFinger;
    std::vector<int> lstDone;
    std::vector<int> lstUndone;
    std::set<int> setUndone;
    // Per triangle, every change in order, and its colour before the first one.
    std::unordered_map<Triangle*, std::vector<Entry>> mapChanges;
    std::unordered_map<Triangle*, Color> mapFirstColor;
    // The triangles a step changed, each once, in the order first changed.
    struct StepTriangles {
        std::vector<Triangle*> lstTriangles;
        std::unordered_set<Triangle*> setTriangles;
    };

    std::map<int, StepTriangles> mapStepTriangles;
};
