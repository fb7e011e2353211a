#pragma once

#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector.h"
#include "engine/platform/PaperSize.h"

// Pages to print, as vector shapes in points from the page's top-left
// corner, so that every printer draws them at its own resolution.
class PrintDocument {
public:
    struct Triangle {
        Vector2 a;
        Vector2 b;
        Vector2 c;
        Color fill;
    };
    // A stroke along each edge; drawn above the fills.
    struct Outline {
        Vector2 a;
        Vector2 b;
        Vector2 c;
    };
    struct Square {
        Vector2 topLeft;
        float side = 0.0f;
        Color fill;
    };
    // A line of text centred on its point, in the printer's sans-serif face.
    struct Text {
        Vector2 centre;
        float size = 0.0f;
        std::string text;
    };
    struct Page {
        std::vector<Triangle> lstTriangles;
        std::vector<Outline> lstOutlines;
        std::vector<Square> lstSquares;
        std::vector<Text> lstTexts;
        float outlineWidth = 0.0f;
        Color ink = Color::Black();
    };

    // The job's name in the print queue.
    std::string title;
    PaperSize paper = PaperSize::A4();
    std::vector<Page> lstPages;
};
