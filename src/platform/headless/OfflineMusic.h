#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/IMusicEngine.h"

class FluidMusicEngine;

// The real music engine without a sound card: records every bank load and
// posted event like RecordingMusic, and renders the audio on demand. Events
// posted between two renders take effect at the start of the next one, so a
// script of posts and renders always gives the same samples.
class OfflineMusic : public IMusicEngine {
public:
    // pBankFolder empty: the source tree's assets.
    explicit OfflineMusic(std::filesystem::path pBankFolder = {}, int pSampleRate = 48000);
    ~OfflineMusic() override;

    bool LoadBank(const std::string& pBankName) override;
    void PostEvent(const std::string& pEventName, int pEmitterId = 0) override;
    void SetVolume(float pVolume) override;

    // pSeconds of stereo audio, interleaved, appended to Recorded().
    std::vector<float> Render(double pSeconds);
    const std::vector<float>& Recorded() const { return lstRecorded; }
    int SampleRate() const { return sampleRate; }
    FluidMusicEngine& Engine() { return *engine; }

    std::vector<std::string> lstBanks;
    std::vector<std::string> lstEvents;

private:
    int sampleRate;
    std::unique_ptr<FluidMusicEngine> engine;
    std::vector<float> lstRecorded;
};
