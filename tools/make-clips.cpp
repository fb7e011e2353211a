// tessary-make-clips: makes the app's recorded sound clips (WAV files in
// assets/Sounds), so that they can be remade and retuned. The jingles are
// played on the General MIDI soundfont through FluidSynth; the taps, clicks
// and the camera shutter are synthesised. Every clip is short, soft (peaks
// at -9 dBFS) and the same on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/headless/WavFile.h"
#include "platform/sdl/FluidSynthesizer.h"

namespace {

constexpr int sampleRate = 48000;
constexpr float peakLevel = 0.355f;  // -9 dBFS
constexpr double pi = 3.14159265358979323846;

using Samples = std::vector<float>;

struct Note {
    double start;
    double length;
    int key;
    int velocity;
};

// A few notes on one General MIDI program, rendered to mono until they have died away.
Samples Play(FluidSynthesizer& pSynth, int pProgram, const std::vector<Note>& pNotes, double pSeconds) {
    constexpr int channel = 0;
    pSynth.Program(channel, 0, pProgram);
    pSynth.Control(channel, 91, 40);
    const int total = static_cast<int>(pSeconds * sampleRate);
    Samples mono(static_cast<std::size_t>(total));
    std::vector<float> block(2 * 64);
    for (int at = 0; at < total; at += 64) {
        for (const auto& note : pNotes) {
            const int on = static_cast<int>(note.start * sampleRate);
            const int off = static_cast<int>((note.start + note.length) * sampleRate);
            if (on >= at && on < at + 64) pSynth.NoteOn(channel, note.key, note.velocity);
            if (off >= at && off < at + 64) pSynth.NoteOff(channel, note.key);
        }
        pSynth.Render(block.data(), 64);
        for (int i = 0; i < 64 && at + i < total; ++i) mono[at + i] = 0.5f * (block[2 * i] + block[2 * i + 1]);
    }
    pSynth.SoundOff(channel);
    return mono;
}

// Noise that is the same on every run.
class Noise {
public:
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1 << 23) - 1.0f;
    }

private:
    std::uint32_t state = 12345u;
};

// A bubble: a sine gliding up, with a quick decay.
Samples Bubble() {
    Samples out(static_cast<std::size_t>(0.12 * sampleRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double frequency = 420.0 + 700.0 * (1.0 - std::exp(-t / 0.025));
        phase += 2.0 * pi * frequency / sampleRate;
        const double attack = std::min(1.0, t / 0.004);
        out[i] = static_cast<float>(std::sin(phase) * attack * std::exp(-t / 0.03));
    }
    return out;
}

// A short wooden tick: a high sine and a breath of noise, both gone in a few milliseconds.
Samples Tick() {
    Samples out(static_cast<std::size_t>(0.06 * sampleRate));
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double body = std::sin(2.0 * pi * 1750.0 * t) * std::exp(-t / 0.008);
        const double grain = noise.Next() * std::exp(-t / 0.002) * 0.4;
        out[i] = static_cast<float>(body + grain);
    }
    return out;
}

// A camera shutter: the blade opening and closing, two band-limited noise
// clicks with a small thump under the first.
Samples Shutter() {
    Samples out(static_cast<std::size_t>(0.26 * sampleRate));
    Noise noise;
    const auto click = [&](double pAt, double pLevel, double pDecay) {
        float low = 0.0f;
        float band = 0.0f;
        for (std::size_t i = static_cast<std::size_t>(pAt * sampleRate); i < out.size(); ++i) {
            const double t = static_cast<double>(i) / sampleRate - pAt;
            // Two one-pole filters keep the middle of the noise: no hiss, no rumble.
            low += 0.35f * (noise.Next() - low);
            band += 0.08f * (low - band);
            out[i] += static_cast<float>((low - band) * pLevel * std::exp(-t / pDecay));
        }
    };
    click(0.0, 1.0, 0.012);
    click(0.095, 0.8, 0.018);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        out[i] += static_cast<float>(0.3 * std::sin(2.0 * pi * 140.0 * t) * std::exp(-t / 0.02));
    }
    return out;
}

// Scales to the common peak, cuts the silent tail and fades the end.
Samples Finish(Samples pSamples) {
    float peak = 0.0f;
    for (float sample : pSamples) peak = std::max(peak, std::fabs(sample));
    if (peak <= 0.0f) return pSamples;
    for (float& sample : pSamples) sample *= peakLevel / peak;
    std::size_t end = pSamples.size();
    while (end > 0 && std::fabs(pSamples[end - 1]) < peakLevel * 0.003f) --end;
    pSamples.resize(end);
    const std::size_t fade = std::min<std::size_t>(pSamples.size(), sampleRate / 50);
    for (std::size_t i = 0; i < fade; ++i) {
        pSamples[pSamples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return pSamples;
}

struct Clip {
    const char* name;
    std::function<Samples(FluidSynthesizer&)> make;
};

}  // namespace

int main(int pArgc, char** pArgv) {
    const std::filesystem::path folder = pArgc > 1 ? std::filesystem::path(pArgv[1])
                                                   : std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Sounds";
    auto synth = FluidSynthesizer::Create(FluidSynthesizer::SoundFontPath(), sampleRate);
    if (!synth) {
        std::cerr << "tessary-make-clips: no soundfont; install timgm6mb-soundfont or set TESSARY_SOUNDFONT\n";
        return 1;
    }
    synth->SetGain(0.8f);
    synth->SetReverb(0.4, 0.5, 0.8, 0.4);
    const Clip clips[] = {
        // Up the major chord on a celesta, a bright "well done".
        {"Success", [](FluidSynthesizer& pSynth) {
             return Play(pSynth, 8, {{0.00, 0.5, 72, 84}, {0.09, 0.5, 76, 84}, {0.18, 0.5, 79, 88}, {0.27, 0.7, 84, 92}},
                         1.3);
         }},
        // Two soft notes stepping down on a marimba, a gentle "oh-oh", never a buzzer.
        {"Error", [](FluidSynthesizer& pSynth) {
             return Play(pSynth, 12, {{0.00, 0.3, 67, 80}, {0.20, 0.5, 63, 76}}, 1.0);
         }},
        {"ThumbnailTap", [](FluidSynthesizer&) { return Bubble(); }},
        {"CameraShutter", [](FluidSynthesizer&) { return Shutter(); }},
        {"DashboardClick", [](FluidSynthesizer&) { return Tick(); }},
    };
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& clip : clips) {
        const auto path = folder / (std::string(clip.name) + ".wav");
        const Samples samples = Finish(clip.make(*synth));
        if (!WavFile::Write(path, samples, 1, sampleRate)) return 1;
        std::cout << path.string() << ": " << static_cast<double>(samples.size()) / sampleRate << " s\n";
    }
    return 0;
}
