#pragma once

#include "canvas/DrawingTool.h"

// Asks the erase observers to rub the triangle out: the free drawing screens
// turn it white, the tutorial editor takes it out of its step.
class EraseTool : public DrawingTool {
public:
    static constexpr const char* name = "erase";
    std::string Name() const override { return name; }
    void Apply(DessinController& pDessin, Triangle& pTriangle, int pFingerId) override;
};
