#include "engine/Time.h"

#include "engine/platform/PlatformServices.h"

float Time::time = 0.0f;
float Time::deltaTime = 0.0f;
long Time::frameCount = 0;

double Time::RealtimeSinceStartup() {
    if (!PlatformServices::IsInstalled() || !PlatformServices::Current().clock) return Time::time;
    return PlatformServices::Current().clock->Now();
}

int Screen::width = 1600;
int Screen::height = 900;
float Screen::dpi = 96.0f;
