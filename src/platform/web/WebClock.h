#pragma once

#include "engine/platform/IClock.h"
#include "platform/sdl/SteadyClock.h"

// The page's frame clock: real time, except while a replay plays, when it
// moves by exactly what each frame is given (as headless runs do), so that a
// replay repeats however fast the browser draws. Time never runs backwards
// across the switches.
class WebClock : public IClock {
public:
    double Now() const override;
    void StepFrames(bool pStepping);
    void Advance(double pSeconds) { now += pSeconds; }

private:
    SteadyClock steady;
    bool stepping = false;
    double now = 0.0;
    // Real time minus the clock's time while it follows real time.
    double behind = 0.0;
};
