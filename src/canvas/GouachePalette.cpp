/*
 * Holds the fixed list of paint colours, each with a name and a shape. The list is built on the
 * first call and shared afterwards, and an entry's position is its index, so reordering changes
 * what At returns.
 */
#include "canvas/GouachePalette.h"

#include <stdexcept>

const std::vector<GouachePalette::Entry>& GouachePalette::Colors() {
    static const std::vector<Entry> colors{
        {"Red", Color::FromBytes(229, 57, 53), "heart"},       {"Orange", Color::FromBytes(251, 140, 0), "circle"},
        {"Yellow", Color::FromBytes(253, 216, 53), "star"},    {"Green", Color::FromBytes(67, 160, 71), "triangle"},
        {"Blue", Color::FromBytes(30, 136, 229), "square"},    {"Purple", Color::FromBytes(142, 36, 170), "diamond"},
        {"Pink", Color::FromBytes(240, 98, 146), "flower"},    {"Black", Color::FromBytes(33, 33, 33), "moon"},
        {"White", Color::White(), "cloud"},
    };
    return colors;
}

const GouachePalette::Entry& GouachePalette::At(int pIndex) {
    // The vector's own [] does not check its index, so a bad one throws here: 0 gives Red, 8 gives
    // White, and -1 throws.
    if (pIndex < 0 || pIndex >= Count()) throw std::out_of_range("GouachePalette::At: no colour " + std::to_string(pIndex));
    return Colors()[pIndex];
}
