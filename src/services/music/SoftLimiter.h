#pragma once

#include <cmath>

// Above the knee a sample bends smoothly towards full scale instead of clipping.
inline float SoftLimit(float pSample) {
    constexpr float knee = 0.8f;
    const float size = std::fabs(pSample);
    if (size <= knee) return pSample;
    const float bent = knee + (1.0f - knee) * std::tanh((size - knee) / (1.0f - knee));
    return std::copysign(bent, pSample);
}
