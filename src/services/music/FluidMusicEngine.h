#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/IMusicEngine.h"
#include "services/music/IAudioStream.h"
#include "services/music/MusicCommand.h"
#include "services/music/MusicSequencer.h"
#include "services/music/SoundBank.h"
#include "services/music/SpscRing.h"
#include "services/music/ISynthesizer.h"

// The interactive music engine, driving a General MIDI synthesizer. Banks are read and events
// looked up on the main thread; what an event does travels to the rendering
// thread through a lock-free queue. Any output (the sound card, a file, a
// test) pulls the audio with MixInto or Render.
class FluidMusicEngine : public IMusicEngine, public IAudioStream {
public:
    static constexpr int defaultSampleRate = 48000;

    // pBankFolder: where bank names are looked up. pSynth may be none (no
    // soundfont): events are still understood, the output stays silent.
    FluidMusicEngine(std::filesystem::path pBankFolder, std::unique_ptr<ISynthesizer> pSynth,
                     int pSampleRate = defaultSampleRate);
    ~FluidMusicEngine() override;

    bool LoadBank(const std::string& pBankName) override;
    void PostEvent(const std::string& pEventName, int pEmitterId = 0) override;
    void SetVolume(float pVolume) override;

    // Rendering thread.
    void MixInto(float* pOut, int pFrames) override;
    // Writes (rather than adds) pFrames stereo frames.
    void Render(float* pOut, int pFrames);

    bool HasSynthesizer() const { return synth != nullptr; }

private:
    static constexpr int scratchFrames = 1024;

    void Send(const MusicCommand& pCommand);
    void DrainCommands();

    std::filesystem::path bankFolder;
    std::unique_ptr<ISynthesizer> synth;
    std::unique_ptr<MusicSequencer> sequencer;
    SpscRing<MusicCommand, 512> commands;

    // Main thread: every bank read stays alive, since the rendering thread may still use it.
    std::map<std::string, std::unique_ptr<SoundBank>> banks;
    const SoundBank* currentBank = nullptr;
    std::set<std::string> lstReported;

    std::atomic<float> volume{1.0f};
    float renderedVolume = 1.0f;
    std::vector<float> lstScratch;
};
