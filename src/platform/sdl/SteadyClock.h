#pragma once

#include <chrono>

#include "engine/platform/IClock.h"

// The desktop frame clock: a monotonic clock counted from the object's creation.
class SteadyClock : public IClock {
public:
    double Now() const override;

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
