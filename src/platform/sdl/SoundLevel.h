#pragma once

#include <filesystem>
#include <vector>

// How loud a sound is heard: the root mean square of its loudest 400 ms
// after the ear's weighting of broadcast loudness meters (a high shelf of
// about +4 dB above 1.5 kHz, nothing below 40 Hz), by which a bright click and
// a piano jingle can be compared. Also reads a WAV clip (any format SDL reads)
// as mono float samples at a given rate.
class SoundLevel {
public:
    static constexpr double window = 0.4;
    // The weighting's filters are those for this rate.
    static constexpr int weightingRate = 48000;

    static double LoudestRms(const std::vector<float>& pMono, int pRate);
    static std::vector<double> Weighted(const std::vector<float>& pMono);
    static std::vector<float> ReadWav(const std::filesystem::path& pFile, int pRate);
    // The level the app's clips in pFolder are heard at on average (0 when there are none).
    static double ClipsLevel(const std::filesystem::path& pFolder, int pRate);
};
