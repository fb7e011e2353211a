#pragma once

#include "canvas/GridTextureRenderer.h"

class TutoData;

// The picture a tutorial ends with: every step's triangles in its palette
// colour, later steps over earlier ones, the rest white. Icons are drawn from
// it so that they never drift from the data.
class TutorialPicture {
public:
    static GridString FinalColors(const TutoData& pTutoData);
};
