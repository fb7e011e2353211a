#pragma once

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

    // The grid of a well-formed string: two positive counts and exactly
    // 2 x largeur x hauteur colours of three components in 0..1. Anything else
    // gives no result and, in pError, what is wrong.
    static std::optional<GridString> Read(std::string_view pText, std::string& pError);

private:
    static std::optional<float> ReadComponent(std::string_view pText);
    static std::optional<int> ReadCount(std::string_view pText);
    static std::optional<Color> ReadColor(std::string_view pField);
};
