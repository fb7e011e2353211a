#pragma once

#include <cstdint>
#include <random>

// The app's shared source of random numbers. It starts from a random seed;
// headless runs and replays seed it so that they repeat exactly. Components
// with a generator of their own take its seed from here.
class Random {
public:
    static std::mt19937& Generator();
    static void Seed(std::uint32_t pSeed);
    // A seed for a component's own generator, drawn from the shared one.
    static std::uint32_t NextSeed();
};
