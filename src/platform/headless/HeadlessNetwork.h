#pragma once

#include "engine/platform/INetwork.h"

// A network a test switches off and on.
class HeadlessNetwork : public INetwork {
public:
    bool reachable = true;
    bool IsReachable() const override { return reachable; }
};
