/*
 * Mixes every registered stream into one stereo float buffer on SDL's audio thread, while the main
 * thread adds and removes streams. The two threads share the stream table under SDL's device lock,
 * and the master volume crosses between them as an atomic. Without a device the same calls work
 * unlocked, and Mix runs only when the owner calls it.
 */
#include "platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "services/music/IAudioStream.h"
#include "services/music/SoftLimiter.h"

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::Shared() {
    // The weak pointer does not keep the device open: once the last holder lets go, the next call
    // builds a new output.
    static std::weak_ptr<SdlAudioOutput> shared;
    auto output = shared.lock();
    if (!output) {
        output = std::make_shared<SdlAudioOutput>();
        shared = output;
    }
    return output;
}

SdlAudioOutput::SdlAudioOutput(bool pOpenDevice) {
    if (!pOpenDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Audio: no audio (") + SDL_GetError() + "); the app stays silent");
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = bufferFrames;
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No format changes are allowed, so SDL converts for the hardware and the callback always gets
    // stereo floats.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        Log::Error(std::string("Audio: cannot open the audio device (") + SDL_GetError() + "); the app stays silent");
        // The destructor returns early when device is 0, so the subsystem is given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    obtainedRate = obtained.freq;
    Log::Info(std::string("Audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(obtained.freq) + " Hz, " +
              std::to_string(obtained.samples) + " frames a buffer");
    // SDL opens devices paused; callbacks start only now, with obtainedRate already set.
    SDL_PauseAudioDevice(device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device == 0) return;
    // Closing ends the callbacks, so no Mix can run on a destroyed object.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Add(IAudioStream& pStream) {
    if (device) SDL_LockAudioDevice(device);
    if (streamCount < static_cast<int>(tabStreams.size())) tabStreams[streamCount++] = &pStream;
    else Log::Error("Audio: too many sound streams");
    if (device) SDL_UnlockAudioDevice(device);
}

void SdlAudioOutput::Remove(IAudioStream& pStream) {
    if (device) SDL_LockAudioDevice(device);
    // Later streams move down to close the gap and keep their order; an unknown stream leaves the
    // count as it was. Once the lock is released, the audio thread no longer reaches the removed
    // stream.
    auto* end = std::remove(tabStreams.begin(), tabStreams.begin() + streamCount, &pStream);
    streamCount = static_cast<int>(end - tabStreams.begin());
    if (device) SDL_UnlockAudioDevice(device);
}

void SdlAudioOutput::SetMasterVolume(float pVolume) { masterVolume.store(std::clamp(pVolume, 0.0f, 1.0f)); }

void SdlAudioOutput::Callback(void* pSelf, unsigned char* pStream, int pBytes) {
    auto* self = static_cast<SdlAudioOutput*>(pSelf);
    // A stereo frame takes 8 bytes, so 1024 bytes are 128 frames.
    self->Mix(reinterpret_cast<float*>(pStream), pBytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioOutput::Mix(float* pOut, int pFrames) {
    std::fill(pOut, pOut + 2 * pFrames, 0.0f);
    for (int i = 0; i < streamCount; ++i) tabStreams[i]->MixInto(pOut, pFrames);
    const float target = masterVolume.load(std::memory_order_relaxed);
    // The volume glides over the buffer instead of jumping, which would click: from 1.0 to 0.5 in
    // 128 frames it moves about -0.0039 a frame.
    const float step = pFrames > 0 ? (target - renderedVolume) / static_cast<float>(pFrames) : 0.0f;
    for (int i = 0; i < pFrames; ++i) {
        renderedVolume += step;
        pOut[2 * i] = SoftLimit(pOut[2 * i] * renderedVolume);
        pOut[2 * i + 1] = SoftLimit(pOut[2 * i + 1] * renderedVolume);
    }
    // Drops the rounding error the added steps leave behind.
    renderedVolume = target;
}
