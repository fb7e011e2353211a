/*
 * Builds a new set of tools, owned by the caller, with paint first because ToolInUse falls back on
 * the front one.
 */
#include "canvas/DrawingTools.h"

#include "canvas/EraseTool.h"
#include "canvas/PaintTool.h"

std::vector<std::unique_ptr<DrawingTool>> DrawingTools::All() {
    std::vector<std::unique_ptr<DrawingTool>> tools;
    tools.push_back(std::make_unique<PaintTool>());
    tools.push_back(std::make_unique<EraseTool>());
    return tools;
}
