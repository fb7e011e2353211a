#pragma once

// The random draws of the motion helpers: delays, amplitudes, directions.
class MotionRandom {
public:
    // Uniform in [pMin, pMax].
    static float Range(float pMin, float pMax);
    // Uniform in [pMin, pMax] for whole numbers.
    static int RangeInt(int pMin, int pMax);
    // +1 or -1 with equal chance.
    static int Sign();
};
