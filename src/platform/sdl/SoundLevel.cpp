/*
 * Measures how loud sounds are by weighting their samples and finding the strongest window.
 * ClipsLevel runs the whole path for a folder: ReadWav decodes each clip to mono at the wanted
 * rate, LoudestRms rates it, and the levels are averaged. A clip that can't be read comes back
 * empty, rates 0 and is left out of the average.
 */
#include "platform/sdl/SoundLevel.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <string>

#include "engine/Log.h"

namespace {
// A second-order filter with its leading feedback coefficient scaled to 1. It remembers two inputs
// and outputs, so each signal needs a fresh one.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double pX) {
        const double y = b0 * pX + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values move first; otherwise x1 and y1 would be overwritten before they are
        // passed on.
        x2 = x1;
        x1 = pX;
        y2 = y1;
        y1 = y;
        return y;
    }
};
}  // namespace

std::vector<double> SoundLevel::Weighted(const std::vector<float>& pMono) {
    // The two stages of the broadcast meters' weighting at 48 kHz.
    Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
    Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    std::vector<double> out(pMono.size());
    for (std::size_t i = 0; i < pMono.size(); ++i) out[i] = highPass.Step(shelf.Step(pMono[i]));
    return out;
}

double SoundLevel::LoudestRms(const std::vector<float>& pMono, int pRate) {
    if (pMono.empty()) return 0.0;
    if (pRate != weightingRate) Log::Warning("Sound level: weighting made for 48 kHz applied at " + std::to_string(pRate) + " Hz");
    const std::vector<double> weighted = Weighted(pMono);
    // At 48 kHz the window is 19200 samples. A shorter clip is averaged over its own length, so
    // trailing silence isn't needed.
    const std::size_t length = std::min(weighted.size(), std::max<std::size_t>(1, static_cast<std::size_t>(window * pRate)));
    // A running sum over the window.
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) sum += weighted[i] * weighted[i];
    double loudest = sum;
    for (std::size_t i = length; i < weighted.size(); ++i) {
        // Adds the entering square and takes off the leaving one: for squares 1, 4, 9 and a length
        // of 2, 5 becomes 5 + 9 - 1 = 13.
        sum += weighted[i] * weighted[i] - weighted[i - length] * weighted[i - length];
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(std::max(0.0, loudest) / static_cast<double>(length));
}

std::vector<float> SoundLevel::ReadWav(const std::filesystem::path& pFile, int pRate) {
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    std::vector<float> mono;
    if (!SDL_LoadWAV(pFile.c_str(), &format, &data, &bytes)) {
        Log::Error("Sound level: cannot read " + pFile.string() + " (" + SDL_GetError() + ")");
        return mono;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(format.format, format.channels, format.freq, AUDIO_F32SYS, 1, pRate);
    // Without the flush the converter could hold back the clip's last samples.
    if (stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        mono.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, mono.data(), static_cast<int>(mono.size() * sizeof(float)));
        // Cut to what was really delivered; a failed read returns a negative count and leaves the
        // list empty.
        mono.resize(static_cast<std::size_t>(std::max(got, 0)) / sizeof(float));
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(data);
    return mono;
}

double SoundLevel::ClipsLevel(const std::filesystem::path& pFolder, int pRate) {
    double total = 0.0;
    int count = 0;
    std::error_code error;
    // With the error code, a folder that can't be opened gives no entries instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(pFolder, error)) {
        if (entry.path().extension() != ".wav") continue;
        const double level = LoudestRms(ReadWav(entry.path(), pRate), pRate);
        // Silence has no decibel value, as the logarithm of 0 is minus infinity.
        if (level <= 0.0) continue;
        // Levels of 0.1 and 0.001 are -20 and -60 dB; their mean of -40 dB gives 0.01.
        total += 20.0 * std::log10(level);
        ++count;
    }
    // The mean in decibels: how a listener hears them on average.
    return count ? std::pow(10.0, total / count / 20.0) : 0.0;
}
