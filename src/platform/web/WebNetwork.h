#pragma once

#include "engine/platform/INetwork.h"

// The browser's own idea of being online.
class WebNetwork : public INetwork {
public:
    bool IsReachable() const override;
};
