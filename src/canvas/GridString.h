#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"

// The text form of a grid's colours: "largeur|hauteur", then "|r,g,b" for
// every triangle in index order. Numbers never depend on the device's
// language: "." is the decimal point and components keep at most 7
// significant digits (1, 0.5, 0.7843137, 1E-05).
class GridString {
public:
    int largeur = 0;
    int hauteur = 0;
    // One colour per triangle, alpha 1.
    std::vector<Color> lstColors;

    static std::string Write(int pLargeur, int pHauteur, const std::vector<Color>& pColors);
    static std::string FormatComponent(float pValue);

    // Grids are at most 16 cells a side; the bound keeps a damaged count from
    // sizing a huge colour list.
    static constexpr int MaxSide = 1024;

    // The one reader of grid strings, for the grids, the home rows and the
    // pictures: two counts in 1..MaxSide, then at least 2 x largeur x hauteur
    // colours of three numbers each. Colours past the grid's triangles are
    // ignored unread; components are clamped to 0..1. Anything else gives no
    // result and, in pError, what is wrong.
    static std::optional<GridString> Read(std::string_view pText, std::string& pError);

    // The same reading for a picture, of well-formed text only: the colours
    // as a palette, in the order their texts first come, and the palette
    // entry of every triangle. False, with nothing said, for text that Read
    // would read field by field (a blank, a fault).
    static bool ReadPalette(std::string_view pText, int& pLargeur, int& pHauteur, std::vector<Color>& pPalette,
                            std::vector<std::uint16_t>& pEntries);

    // The same reading, one field at a time: what Read falls back on to
    // explain a fault, and the reference its quick pass is checked against.
    static std::optional<GridString> ReadFieldByField(std::string_view pText, std::string& pError);
};
