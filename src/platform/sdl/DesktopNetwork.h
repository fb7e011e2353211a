#pragma once

#include "engine/platform/INetwork.h"

// Reachable when some interface other than loopback is up and has an address.
class DesktopNetwork : public INetwork {
public:
    bool IsReachable() const override;
};
