/*
 * Turns a stretch of recorded sound into single numbers a test can compare: energy, loudness,
 * peak, and the strength of one pitch. All of them go through the same conversion from seconds to
 * sample positions, so they agree on what a time span covers.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Measures on interleaved stereo float audio, between two times in seconds.
namespace AudioMeasure {

constexpr int rate = 48000;

// Doubling a whole frame number gives an even index, the left sample of a frame: 0.5 seconds is
// 48000. Negative times become 0 and late ones stop at the end of the buffer.
inline std::size_t Index(double pSeconds, const std::vector<float>& pSamples) {
    return std::min(pSamples.size(), 2 * static_cast<std::size_t>(std::max(0.0, pSeconds) * rate));
}

inline double Energy(const std::vector<float>& pSamples, double pFrom, double pTo) {
    double sum = 0.0;
    for (std::size_t i = Index(pFrom, pSamples); i < Index(pTo, pSamples); ++i) sum += pSamples[i] * pSamples[i];
    return sum;
}

inline double Rms(const std::vector<float>& pSamples, double pFrom, double pTo) {
    const std::size_t count = Index(pTo, pSamples) - Index(pFrom, pSamples);
    // An empty span gives 0 instead of a division by zero.
    return count ? std::sqrt(Energy(pSamples, pFrom, pTo) / static_cast<double>(count)) : 0.0;
}

inline float Peak(const std::vector<float>& pSamples, double pFrom, double pTo) {
    float peak = 0.0f;
    for (std::size_t i = Index(pFrom, pSamples); i < Index(pTo, pSamples); ++i) peak = std::max(peak, std::fabs(pSamples[i]));
    return peak;
}

// Power of one frequency in the left channel (Goertzel).
inline double Power(const std::vector<float>& pSamples, double pFrom, double pTo, double pFrequency) {
    // The filter keeps just its last two values. The result is not divided by the length, so
    // compare powers only over equal spans.
    const double coefficient = 2.0 * std::cos(2.0 * 3.14159265358979323846 * pFrequency / rate);
    double previous = 0.0;
    double before = 0.0;
    for (std::size_t i = Index(pFrom, pSamples); i + 1 < Index(pTo, pSamples); i += 2) {
        const double next = pSamples[i] + coefficient * previous - before;
        before = previous;
        previous = next;
    }
    return previous * previous + before * before - coefficient * previous * before;
}

// The key between pLow and pHigh whose fundamental is strongest.
inline int StrongestKey(const std::vector<float>& pSamples, double pFrom, double pTo, int pLow, int pHigh) {
    int best = pLow;
    // Any real power beats -1, so silence returns pLow, and on a tie the lower key stays.
    double bestPower = -1.0;
    for (int key = pLow; key <= pHigh; ++key) {
        // Key 69 is 440 Hz and twelve keys double it, so key 81 is 880 Hz.
        const double power = Power(pSamples, pFrom, pTo, 440.0 * std::pow(2.0, (key - 69) / 12.0));
        if (power > bestPower) {
            bestPower = power;
            best = key;
        }
    }
    return best;
}

}  // namespace AudioMeasure
