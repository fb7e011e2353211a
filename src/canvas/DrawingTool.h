#pragma once

#include <string>

class DessinController;
class Triangle;

// What a stroke does to the triangles under it. A new tool is a subclass and
// one line in DrawingTools::All.
class DrawingTool {
public:
    virtual ~DrawingTool() = default;
    virtual std::string Name() const = 0;
    // One sample of the stroke of pFingerId lies on pTriangle.
    virtual void Apply(DessinController& pDessin, Triangle& pTriangle, int pFingerId) = 0;
};
