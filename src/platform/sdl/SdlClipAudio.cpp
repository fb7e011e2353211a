/*
 * Plays clips by handing them from the calling thread to the audio thread through a ring. PlayClip
 * finds or decodes the clip and pushes a request; MixInto, called by the output, pops the
 * requests, gives each a voice and adds the voices to the buffer. Decoding and file access
 * therefore stay out of the audio callback. Clips are never erased from the map while the service
 * lives, so the raw pointers in requests and voices stay valid.
 */
#include "platform/sdl/SdlClipAudio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/platform/IResources.h"
#include "platform/sdl/SdlAudioOutput.h"

SdlClipAudio::SdlClipAudio(IResources& pResources, std::shared_ptr<SdlAudioOutput> pOutput)
    : resources(pResources), output(std::move(pOutput)) {
    output->Add(*this);
}

// Unregistering comes before the members are destroyed, so the audio thread can't read freed clips
// or voices.
SdlClipAudio::~SdlClipAudio() { output->Remove(*this); }

const SdlClipAudio::Clip* SdlClipAudio::Load(const std::string& pClipName) {
    // The stored pointer may be null, which marks a file that failed to decode.
    if (const auto known = clips.find(pClipName); known != clips.end()) return known->second.get();
    const auto path = resources.ClipPath(pClipName);
    // A name without a path isn't remembered, so it is looked up again next time.
    if (!path) return nullptr;
    auto clip = Decode(path->string());
    // A damaged file is remembered as missing, so that it is reported once.
    const Clip* loaded = clip.get();
    // The move empties the local pointer but leaves the Clip where it is, so the pointer taken
    // before stays good.
    clips[pClipName] = std::move(clip);
    return loaded;
}

std::unique_ptr<SdlClipAudio::Clip> SdlClipAudio::Decode(const std::string& pPath) {
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(pPath.c_str(), &wavFormat, &data, &bytes)) {
        Log::Error("Audio: cannot read the clip " + pPath + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 2,
                                                 output->SampleRate());
    auto clip = std::make_unique<Clip>();
    // The flush makes the converter release the samples it holds back for resampling; without it
    // the clip's end would be lost.
    if (stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        clip->samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, clip->samples.data(), static_cast<int>(clip->samples.size() * sizeof(float)));
        // Keeps just what was read; an error code of -1 leaves an empty clip.
        clip->samples.resize(static_cast<std::size_t>(std::max(got, 0)) / sizeof(float));
    } else {
        Log::Error("Audio: cannot convert the clip " + pPath + " (" + SDL_GetError() + ")");
        clip.reset();
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(data);
    return clip;
}

float SdlClipAudio::ClipLength(const std::string& pClipName) {
    const Clip* clip = Load(pClipName);
    // A negative length tells a missing clip from an empty one, whose length is 0.
    if (!clip) return -1.0f;
    return static_cast<float>(clip->Frames()) / static_cast<float>(output->SampleRate());
}

bool SdlClipAudio::PlayClip(const std::string& pClipName, float pVolume, bool, Vector3) {
    // Positions are not heard: every emitter plays within its minimum distance of the listener.
    const Clip* clip = Load(pClipName);
    if (!clip) {
        Log::Error("Audio: no clip \"" + pClipName + "\"");
        return false;
    }
    if (!plays.Push({clip, std::clamp(pVolume, 0.0f, 1.0f)})) {
        Log::Warning("Audio: too many clips at once; \"" + pClipName + "\" is dropped");
        return false;
    }
    return true;
}

void SdlClipAudio::SetGlobalVolume(float pVolume) { output->SetMasterVolume(pVolume); }

float SdlClipAudio::GlobalVolume() const { return output->MasterVolume(); }

void SdlClipAudio::MixInto(float* pOut, int pFrames) {
    // Requests are drained before mixing, so a new clip starts in this very buffer.
    while (const auto play = plays.Pop()) {
        // A free voice, else the one closest to its end.
        Voice* chosen = &tabVoices[0];
        // With all voices busy, one with 100 frames left is cut before one with 5000, and a tie
        // keeps the earlier voice. A free voice ends the search at once, so the comparison below
        // never meets a null clip.
        for (auto& voice : tabVoices) {
            if (!voice.clip) {
                chosen = &voice;
                break;
            }
            if (voice.clip->Frames() - voice.position < chosen->clip->Frames() - chosen->position) chosen = &voice;
        }
        *chosen = {play->clip, 0, play->volume};
    }
    for (auto& voice : tabVoices) {
        if (!voice.clip) continue;
        // A clip with 100 frames left in a 256-frame buffer adds 100 and leaves the rest as it
        // was.
        const int frames = std::min(pFrames, voice.clip->Frames() - voice.position);
        const float* in = voice.clip->samples.data() + 2 * voice.position;
        for (int i = 0; i < 2 * frames; ++i) pOut[i] += in[i] * voice.volume;
        voice.position += frames;
        // Frees the voice for a later request; an empty clip ends here on its first buffer.
        if (voice.position >= voice.clip->Frames()) voice.clip = nullptr;
    }
}
