/*
 * Keeps a log of colours per triangle, each entry tagged with its step, and answers undo and redo
 * by reading that log again rather than by storing pictures. Record opens a step at a finger's
 * first change, and EndStroke makes it undoable. TakeUndo and TakeRedo only move the step between
 * lists and return colours; the caller has to apply them.
 */
#include "canvas/DrawingHistory.h"

#include <algorithm>

void DrawingHistory::Record(const TrianglesChanged& pChanges) {
    if (!pChanges.IsStroke() || pChanges.lstChanges.empty()) return;
    // Step numbers follow each stroke's first change, but the undo order follows lstDone: if step
    // 1 is lifted before step 0, step 0 is undone first.
    auto [open, opened] = mapOpenStepOfFinger.try_emplace(pChanges.fingerId, nextStep);
    if (opened) ++nextStep;
    const int step = open->second;
    StepTriangles& triangles = mapStepTriangles[step];
    for (const TriangleChange& change : pChanges.lstChanges) {
        // try_emplace keeps the colour of the first call, so later changes never overwrite the
        // starting colour.
        mapFirstColor.try_emplace(change.triangle, change.oldColor);
        if (triangles.setTriangles.insert(change.triangle).second) triangles.lstTriangles.push_back(change.triangle);
        std::vector<Entry>& entries = mapChanges[change.triangle];
        // A finger going back and forth over a triangle: only its last colour counts.
        if (!entries.empty() && entries.back().step == step) {
            entries.back().color = change.newColor;
        } else {
            entries.push_back({step, change.newColor});
        }
    }
    // A change from outside any stroke is a step of its own at once.
    if (pChanges.fingerId == TrianglesChanged::noStroke) EndStroke(pChanges.fingerId);
}

void DrawingHistory::EndStroke(int pFingerId) {
    const auto open = mapOpenStepOfFinger.find(pFingerId);
    if (open == mapOpenStepOfFinger.end()) return;
    const int step = open->second;
    mapOpenStepOfFinger.erase(open);
    // The undone entries go before the new step joins, since a redo after it would bring back
    // colours from a dropped branch.
    ForgetUndone();
    lstDone.push_back(step);
}

void DrawingHistory::ForgetUndone() {
    if (setUndone.empty()) return;
    for (auto& [triangle, entries] : mapChanges) {
        // Must run while setUndone is still filled, as it decides which entries go.
        std::erase_if(entries, [this](const Entry& pEntry) { return setUndone.count(pEntry.step) > 0; });
    }
    for (int step : setUndone) mapStepTriangles.erase(step);
    setUndone.clear();
    lstUndone.clear();
}

void DrawingHistory::Clear() {
    // Fingers still down go on painting: their next changes open new steps.
    mapOpenStepOfFinger.clear();
    lstDone.clear();
    lstUndone.clear();
    setUndone.clear();
    mapChanges.clear();
    mapFirstColor.clear();
    mapStepTriangles.clear();
}

DrawingHistory::Targets DrawingHistory::TakeUndo() {
    if (lstDone.empty()) return {};
    const int step = lstDone.back();
    lstDone.pop_back();
    lstUndone.push_back(step);
    // Marked as undone before ColoursOf runs, so ColourNow passes over this step's entries.
    setUndone.insert(step);
    return ColoursOf(step);
}

DrawingHistory::Targets DrawingHistory::TakeRedo() {
    if (lstUndone.empty()) return {};
    const int step = lstUndone.back();
    lstUndone.pop_back();
    // Unmarked first, so the step's own entries count again.
    setUndone.erase(step);
    lstDone.push_back(step);
    return ColoursOf(step);
}

DrawingHistory::Targets DrawingHistory::ColoursOf(int pStep) const {
    Targets targets;
    const auto triangles = mapStepTriangles.find(pStep);
    if (triangles == mapStepTriangles.end()) return targets;
    for (Triangle* triangle : triangles->second.lstTriangles) targets.emplace_back(triangle, ColourNow(triangle));
    return targets;
}

Color DrawingHistory::ColourNow(Triangle* pTriangle) const {
    const auto entries = mapChanges.find(pTriangle);
    if (entries != mapChanges.end()) {
        // Reads from the newest entry back. With red by step 0, then blue by step 1, undoing step
        // 1 gives red, and undoing both falls through to the first colour.
        for (auto entry = entries->second.rbegin(); entry != entries->second.rend(); ++entry) {
            if (setUndone.count(entry->step) == 0) return entry->color;
        }
    }
    // Record stores a first colour before it lists a triangle in a step, so at() finds one for
    // each triangle of a step.
    return mapFirstColor.at(pTriangle);
}
