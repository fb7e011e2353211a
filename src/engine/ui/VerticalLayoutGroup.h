#pragma once

#include "engine/ui/LayoutGroup.h"

// Children top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(false) {}
};
