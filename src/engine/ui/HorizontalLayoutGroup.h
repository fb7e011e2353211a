#pragma once

#include "engine/ui/LayoutGroup.h"

// Children left to right.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(true) {}
};
