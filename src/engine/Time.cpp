/*
 * Defines the shared time and screen values with their starting numbers.
 */
#include "engine/Time.h"

float Time::time = 0.0f;
float Time::deltaTime = 0.0f;
long Time::frameCount = 0;

int Screen::width = 1600;
int Screen::height = 900;
float Screen::dpi = 96.0f;
