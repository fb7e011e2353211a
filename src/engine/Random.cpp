/*
 * Holds one generator, created on first use; NextSeed() advances it, so call order affects
 * repeatability.
 */
#include "engine/Random.h"

std::mt19937& Random::Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::Seed(std::uint32_t pSeed) { Generator().seed(pSeed); }

std::uint32_t Random::NextSeed() { return static_cast<std::uint32_t>(Generator()()); }
