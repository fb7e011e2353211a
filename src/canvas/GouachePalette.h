#pragma once

#include <string>
#include <vector>

#include "engine/Color.h"

// The paint colours, in palette order. A colour's position in this list is
// its colour index: the drawing screen lays its pots out in this order, the
// tutorial editor's palette lists the same colours in the same order, and
// tutorial steps name their colour by the index. Saved tutorials depend on
// it, so colours are only ever added at the end.
//
//   0 Red   1 Orange   2 Yellow   3 Green   4 Blue
//   5 Purple   6 Pink   7 Black   8 White (paints a triangle empty again)
//
// Each colour also has a shape of its own, shown on its pot when the parent
// asks for shapes: children who cannot tell some of the colours apart (red
// from green, blue from purple) tell the pots apart by their shapes.
class GouachePalette {
public:
    struct Entry {
        std::string colorName;
        Color color;
        // The shape's picture is "Palette/shape_" + shapeName.
        std::string shapeName;
    };

    static const std::vector<Entry>& Colors();
    static int Count() { return static_cast<int>(Colors().size()); }
    // Throws std::out_of_range for an index outside the palette.
    static const Entry& At(int pIndex);
};
