#pragma once

#include "engine/platform/IClock.h"

// A clock that moves only when told to: tests and replays advance it per frame.
class VirtualClock : public IClock {
public:
    double Now() const override { return now; }
    void Advance(double pSeconds) { now += pSeconds; }

private:
    double now = 0.0;
};
