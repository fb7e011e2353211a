#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/IAudio.h"
#include "services/music/IAudioStream.h"
#include "services/music/SpscRing.h"

class IResources;
class SdlAudioOutput;

// Recorded clips on the shared audio device: WAV resources decoded once to
// the device's format and mixed by the audio thread, at most a few at once.
// The global volume is the output's master volume, so it scales the music too.
class SdlClipAudio : public IAudio, public IAudioStream {
public:
    static constexpr int voiceCount = 16;

    SdlClipAudio(IResources& pResources, std::shared_ptr<SdlAudioOutput> pOutput);
    ~SdlClipAudio() override;

    float ClipLength(const std::string& pClipName) override;
    bool PlayClip(const std::string& pClipName, float pVolume, bool pPositioned, Vector3 pPosition) override;
    void SetGlobalVolume(float pVolume) override;
    float GlobalVolume() const override;

    void MixInto(float* pOut, int pFrames) override;

private:
    struct Clip {
        std::vector<float> samples;  // stereo, interleaved
        int Frames() const { return static_cast<int>(samples.size() / 2); }
    };
    struct Voice {
        const Clip* clip = nullptr;
        int position = 0;
        float volume = 1.0f;
    };
    struct Play {
        const Clip* clip = nullptr;
        float volume = 1.0f;
    };

    const Clip* Load(const std::string& pClipName);
    std::unique_ptr<Clip> Decode(const std::string& pPath);

    IResources& resources;
    std::shared_ptr<SdlAudioOutput> output;
    // Decoded clips live as long as this service: the audio thread reads them.
    std::map<std::string, std::unique_ptr<Clip>> clips;
    SpscRing<Play, 64> plays;
    std::array<Voice, voiceCount> tabVoices{};
};
