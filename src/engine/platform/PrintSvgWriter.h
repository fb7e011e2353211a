#pragma once

#include <string>

#include "engine/platform/PrintDocument.h"

// A print page as an SVG picture the size of the paper, for the browser's
// print: vectors there too.
class PrintSvgWriter {
public:
    static std::string PageSvg(const PrintDocument& pDocument, const PrintDocument::Page& pPage);

    // "#rrggbb" of a colour's bytes.
    static std::string HexColor(const Color& pColor);
    // pText with &, <, > and " written as entities.
    static std::string Escaped(const std::string& pText);
};
