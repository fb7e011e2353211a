#pragma once

#include "canvas/DrawingTool.h"

// Paints the triangle with the current colour.
class PaintTool : public DrawingTool {
public:
    static constexpr const char* name = "paint";
    std::string Name() const override { return name; }
    void Apply(DessinController& pDessin, Triangle& pTriangle, int pFingerId) override;
};
