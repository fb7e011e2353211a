#include "ui/MotionRandom.h"

#include <random>

#include "engine/Random.h"

namespace {
// The shared generator, so that replays that seed it repeat the motions.
std::mt19937& Generator() { return Random::Generator(); }
}  // namespace

float MotionRandom::Range(float pMin, float pMax) { return std::uniform_real_distribution<float>(pMin, pMax)(Generator()); }

int MotionRandom::RangeInt(int pMin, int pMax) { return std::uniform_int_distribution<int>(pMin, pMax)(Generator()); }

int MotionRandom::Sign() { return RangeInt(0, 1) == 0 ? -1 : 1; }
