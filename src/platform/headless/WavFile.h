#pragma once

#include <filesystem>
#include <vector>

// Writes 16-bit PCM WAV files from float samples (-1..1, interleaved).
class WavFile {
public:
    // False (and an error line) when the file cannot be written.
    static bool Write(const std::filesystem::path& pPath, const std::vector<float>& pSamples, int pChannels,
                      int pSampleRate);
};
