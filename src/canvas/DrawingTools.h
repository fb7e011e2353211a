#pragma once

#include <memory>
#include <vector>

#include "canvas/DrawingTool.h"

// The tools a drawing offers; the first one is picked when nothing else is.
class DrawingTools {
public:
    static std::vector<std::unique_ptr<DrawingTool>> All();
};
