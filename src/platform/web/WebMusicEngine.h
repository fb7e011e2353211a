#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/IMusicEngine.h"

class SdlAudioOutput;

// The music engine of the page: the sequencer and its synthesizer run in the
// AudioWorklet (WorkletMusic), so that a note asked for is rendered in the
// next audio quantum. Banks are read and checked here and their text handed
// over once; events and the volume are messages. The clips stay in the
// page's own output, which the volume scales too.
class WebMusicEngine : public IMusicEngine {
public:
    WebMusicEngine(std::filesystem::path pBankFolder, std::shared_ptr<SdlAudioOutput> pOutput);

    bool LoadBank(const std::string& pBankName) override;
    void PostEvent(const std::string& pEventName, int pEmitterId = 0) override;
    void SetVolume(float pVolume) override;

private:
    std::filesystem::path bankFolder;
    std::shared_ptr<SdlAudioOutput> output;
    // Every bank asked for, and whether it reads.
    std::map<std::string, bool> banks;
};
