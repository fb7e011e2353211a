#pragma once

#include <string>
#include <vector>

// One line of text in the order it is seen: FriBiDi resolves the direction
// of every character (an Arabic or Hebrew name among Latin words, digits in
// it), and the line becomes segments of one direction each, left to right on
// the screen. A right-to-left segment keeps its characters in reading order:
// the shaper lays it out right to left.
class BidiLine {
public:
    struct Segment {
        std::string text;
        bool rightToLeft = false;
    };

    static std::vector<Segment> VisualSegments(const std::string& pUtf8Line);
    // Whether a paragraph reads right to left (its first strong character decides).
    static bool IsRightToLeft(const std::string& pUtf8Line);
};
