// The music engine's cost in the audio callback, and how soon a piano note is heard.
//
//   callback_load   CPU time of one device buffer / the buffer's duration
//                   (base music, five layers, ten piano notes, through the mixer)
//   onset_ms        from the start of the buffer after the post to the note's first sample
//   heard_avg_ms    post to first sample, a post at a random moment of the buffer:
//                   half a buffer of waiting, the onset, one buffer queued in the device
//   heard_worst_ms  the same with a whole buffer of waiting
//   OnDevice: the same measured on a real SDL device (the disk driver unless
//   SDL_AUDIODRIVER names another): a note posted from the main thread at a
//   random moment, the clock read when the audio thread renders its first
//   audible sample, plus the one buffer the device queues after it.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/FluidSynthesizer.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "services/music/FluidMusicEngine.h"
#include "services/music/ISynthesizer.h"

namespace {

constexpr int bufferFrames = SdlAudioOutput::bufferFrames;
constexpr double bufferMs = 1000.0 * bufferFrames / SdlAudioOutput::sampleRate;
constexpr const char* bankName = "Tessary_Soundbank.bnk";

// The shipped bank with room for ten piano notes that ring long enough to overlap.
std::filesystem::path BankWithTenPianoVoices(const std::filesystem::path& pFolder) {
    std::ifstream in(std::filesystem::path(TESSARY_SOURCE_ASSETS) / bankName);
    std::stringstream text;
    text << in.rdbuf();
    std::string bank = text.str();
    for (const auto& [from, to] : {std::pair{"voices=6", "voices=10"}, std::pair{"length=1.4", "length=8"}}) {
        if (const auto at = bank.find(from); at != std::string::npos) bank.replace(at, std::string(from).size(), to);
    }
    std::ofstream(pFolder / bankName) << bank;
    return pFolder;
}

void PostPianoNotes(FluidMusicEngine& pEngine, int pCount) {
    for (int i = 0; i < pCount; ++i) pEngine.PostEvent("Mus_Piano");
}

void CallbackWithEverythingPlaying(benchmark::State& pState) {
    HeadlessFileSystem folder;
    auto engine = FluidSynthesizer::CreateEngine(BankWithTenPianoVoices(folder.PersistentDataPath()));
    SdlAudioOutput output(false);
    output.Add(*engine);
    engine->LoadBank(bankName);
    engine->PostEvent("Mus_StartMusic");
    for (int layer = 1; layer <= 5; ++layer) engine->PostEvent("Mus_Layer" + std::to_string(layer) + "_On");
    PostPianoNotes(*engine, 10);
    std::vector<float> buffer(2 * bufferFrames);
    // Past the first beat, so that every layer has joined.
    for (int i = 0; i < 200; ++i) output.Mix(buffer.data(), bufferFrames);
    long buffers = 0;
    for (auto _ : pState) {
        // Ten fresh notes now and then, as a finger paints.
        if (++buffers % 1000 == 0) PostPianoNotes(*engine, 10);
        output.Mix(buffer.data(), bufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    output.Remove(*engine);
    pState.counters["callback_load"] = benchmark::Counter(static_cast<double>(pState.iterations()) * bufferMs / 1000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    pState.counters["buffer_ms"] = bufferMs;
}
BENCHMARK(CallbackWithEverythingPlaying)->Unit(benchmark::kMicrosecond);

// Frames from the start of the buffer after the post to the first audible sample.
int OnsetFrames(FluidMusicEngine& pEngine) {
    std::vector<float> buffer(2 * bufferFrames);
    pEngine.PostEvent("Mus_Piano");
    for (int rendered = 0; rendered < 48000; rendered += bufferFrames) {
        pEngine.Render(buffer.data(), bufferFrames);
        for (int i = 0; i < bufferFrames; ++i) {
            if (std::fabs(buffer[2 * i]) > 1e-3f || std::fabs(buffer[2 * i + 1]) > 1e-3f) return rendered + i;
        }
    }
    return -1;
}

void PianoPostToFirstSample(benchmark::State& pState) {
    auto engine = FluidSynthesizer::CreateEngine(TESSARY_SOURCE_ASSETS);
    engine->LoadBank(bankName);
    std::vector<float> buffer(2 * bufferFrames);
    double onsets = 0.0;
    long notes = 0;
    for (auto _ : pState) {
        onsets += OnsetFrames(*engine);
        ++notes;
        // Let the note die away so that the next one starts from silence.
        pState.PauseTiming();
        for (int i = 0; i < 600; ++i) engine->Render(buffer.data(), bufferFrames);
        pState.ResumeTiming();
    }
    const double onsetMs = 1000.0 * onsets / static_cast<double>(notes) / SdlAudioOutput::sampleRate;
    pState.counters["onset_ms"] = onsetMs;
    pState.counters["heard_avg_ms"] = 0.5 * bufferMs + onsetMs + bufferMs;
    pState.counters["heard_worst_ms"] = bufferMs + onsetMs + bufferMs;
}
BENCHMARK(PianoPostToFirstSample)->Unit(benchmark::kMicrosecond)->Iterations(50);

// Between the engine and the device: the audio thread's clock at the first audible
// sample after a post, and how long the output has been silent.
class FirstSoundWatch : public IAudioStream {
public:
    using Clock = std::chrono::steady_clock;
    explicit FirstSoundWatch(FluidMusicEngine& pEngine) : engine(pEngine) {}

    void MixInto(float* pOut, int pFrames) override {
        const auto start = Clock::now();
        engine.MixInto(pOut, pFrames);
        int first = -1;
        for (int i = 0; i < pFrames && first < 0; ++i) {
            if (std::fabs(pOut[2 * i]) > 1e-3f || std::fabs(pOut[2 * i + 1]) > 1e-3f) first = i;
        }
        if (first < 0) {
            silentBuffers.fetch_add(1);
            return;
        }
        silentBuffers.store(0);
        if (waiting.exchange(false)) {
            heardAt.store((start + std::chrono::microseconds(1'000'000LL * first / SdlAudioOutput::sampleRate)).time_since_epoch().count());
        }
    }

    FluidMusicEngine& engine;
    std::atomic<bool> waiting{false};
    std::atomic<Clock::rep> heardAt{0};
    std::atomic<int> silentBuffers{0};
};

void PianoPostToFirstSampleOnDevice(benchmark::State& pState) {
    ::setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    HeadlessFileSystem folder;
    auto engine = FluidSynthesizer::CreateEngine(TESSARY_SOURCE_ASSETS);
    engine->LoadBank(bankName);
    FirstSoundWatch watch(*engine);
    SdlAudioOutput output(true);
    output.Add(watch);
    std::mt19937 random(5);
    std::vector<double> heard;
    const auto silentFor = [&](int pBuffers) {
        while (watch.silentBuffers.load() < pBuffers) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    for (auto _ : pState) {
        pState.PauseTiming();
        silentFor(20);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
        pState.ResumeTiming();
        const auto posted = FirstSoundWatch::Clock::now();
        watch.waiting.store(true);
        engine->PostEvent("Mus_Piano");
        while (watch.waiting.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto at = FirstSoundWatch::Clock::time_point(FirstSoundWatch::Clock::duration(watch.heardAt.load()));
        heard.push_back(std::chrono::duration<double, std::milli>(at - posted).count() + bufferMs);
    }
    output.Remove(watch);
    std::sort(heard.begin(), heard.end());
    double sum = 0;
    for (double ms : heard) sum += ms;
    pState.counters["heard_avg_ms"] = heard.empty() ? 0 : sum / static_cast<double>(heard.size());
    pState.counters["heard_worst_ms"] = heard.empty() ? 0 : heard.back();
    pState.counters["buffer_ms"] = bufferMs;
}
BENCHMARK(PianoPostToFirstSampleOnDevice)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BankLoading(benchmark::State& pState) {
    for (auto _ : pState) {
        FluidMusicEngine engine(TESSARY_SOURCE_ASSETS, nullptr);
        benchmark::DoNotOptimize(engine.LoadBank(bankName));
    }
}
BENCHMARK(BankLoading)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
