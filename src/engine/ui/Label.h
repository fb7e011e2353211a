#pragma once

#include <string>

#include "engine/ui/Graphic.h"

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// UTF-8 text in the object's rectangle. Lines break at "\n" and wrap at the
// rectangle's width. With bestFit the size shrinks from maxFontSize down to
// minFontSize until the text fits.
class Label : public Graphic {
public:
    std::string text;
    std::string fontName = "Fonts/Jaapokki-Regular";
    float fontSize = 40.0f;
    bool bestFit = false;
    float minFontSize = 10.0f;
    float maxFontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    bool bold = false;

    Label() { raycastTarget = false; }
};
