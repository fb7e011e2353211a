#pragma once

// The frame clock: seconds since the app started. Real on the desktop,
// virtual in headless runs; nothing else reads the system clock for timing.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;
};
