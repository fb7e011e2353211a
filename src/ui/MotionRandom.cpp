#include "ui/MotionRandom.h"

#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

float MotionRandom::Range(float pMin, float pMax) { return std::uniform_real_distribution<float>(pMin, pMax)(Generator()); }

int MotionRandom::RangeInt(int pMin, int pMax) { return std::uniform_int_distribution<int>(pMin, pMax)(Generator()); }

int MotionRandom::Sign() { return RangeInt(0, 1) == 0 ? -1 : 1; }
