/*
 * Declares the music engine that owns a synthesizer and shares the output it plays through.
 */
#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/IMusicEngine.h"

class FluidMusicEngine;
class SdlAudioOutput;

// The music engine playing through the shared audio device.
class SdlMusicEngine : public IMusicEngine {
public:
    SdlMusicEngine(std::unique_ptr<FluidMusicEngine> pEngine, std::shared_ptr<SdlAudioOutput> pOutput);
    // Defined in the .cpp, where FluidMusicEngine is a complete type, as the unique_ptr needs to
    // delete it.
    ~SdlMusicEngine() override;

    bool LoadBank(const std::string& pBankName) override;
    void PostEvent(const std::string& pEventName, int pEmitterId = 0) override;
    void SetVolume(float pVolume) override;

private:
    std::unique_ptr<FluidMusicEngine> engine;
    std::shared_ptr<SdlAudioOutput> output;
};
