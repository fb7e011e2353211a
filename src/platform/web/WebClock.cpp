/*
 * Switches between real time and hand-stepped time, with the reading continuous across each
 * switch.
 */
#include "platform/web/WebClock.h"

double WebClock::Now() const { return stepping ? now : steady.Now() - behind; }

void WebClock::StepFrames(bool pStepping) {
    if (pStepping == stepping) return;
    if (pStepping) {
        now = Now();
    } else {
        behind = steady.Now() - now;
    }
    stepping = pStepping;
}
