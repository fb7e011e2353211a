#pragma once

// Network reachability as the device reports it.
class INetwork {
public:
    virtual ~INetwork() = default;
    virtual bool IsReachable() const = 0;
};
