/*
 * Gives the seconds since this clock was created, with fractions.
 */
#include "platform/sdl/SteadyClock.h"

double SteadyClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
