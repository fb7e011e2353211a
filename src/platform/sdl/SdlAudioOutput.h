#pragma once

#include <array>
#include <atomic>
#include <memory>

class IAudioStream;

// The one SDL audio device of the app: 48 kHz stereo float in small buffers.
// The music and the clips are streams mixed into it; the master volume (the
// app's global volume) scales everything, and a soft limiter keeps the sum
// from clipping. A missing sound card leaves it closed and silent.
class SdlAudioOutput {
public:
    static constexpr int sampleRate = 48000;
    // 2.7 ms a buffer: a painted triangle's note is heard within a few
    // milliseconds; a device that cannot go this low says what it took.
    static constexpr int bufferFrames = 128;

    // The shared device, opened by the first caller and closed with the last holder.
    static std::shared_ptr<SdlAudioOutput> Shared();
    // pOpenDevice false: no device; the owner calls Mix itself (offline, tests).
    explicit SdlAudioOutput(bool pOpenDevice = true);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int SampleRate() const { return obtainedRate; }

    // Main thread; waits for the device's current buffer to finish.
    void Add(IAudioStream& pStream);
    void Remove(IAudioStream& pStream);

    void SetMasterVolume(float pVolume);
    float MasterVolume() const { return masterVolume.load(); }

    // One device buffer: the streams' sum, scaled and limited.
    void Mix(float* pOut, int pFrames);

private:
    static void Callback(void* pSelf, unsigned char* pStream, int pBytes);

    unsigned device = 0;
    int obtainedRate = sampleRate;
    std::array<IAudioStream*, 8> tabStreams{};
    int streamCount = 0;
    std::atomic<float> masterVolume{1.0f};
    float renderedVolume = 1.0f;
};
