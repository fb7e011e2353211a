#pragma once

#include <filesystem>
#include <memory>

#include "services/music/FluidMusicEngine.h"
#include "services/music/ISynthesizer.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

// FluidSynth with one General MIDI soundfont. The synthesizer is built
// without its own locks: only the rendering thread may call it once the
// audio runs.
class FluidSynthesizer : public ISynthesizer {
public:
    static constexpr const char* defaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // None (and an error line) when FluidSynth or the soundfont cannot be loaded.
    static std::unique_ptr<FluidSynthesizer> Create(const std::filesystem::path& pSoundFont, int pSampleRate);
    // The soundfont named by TESSARY_SOUNDFONT, else the default one.
    static std::filesystem::path SoundFontPath();
    // The music engine on FluidSynth with the soundfont of SoundFontPath().
    static std::unique_ptr<FluidMusicEngine> CreateEngine(std::filesystem::path pBankFolder,
                                                          int pSampleRate = FluidMusicEngine::defaultSampleRate);
    ~FluidSynthesizer() override;

    void NoteOn(int pChannel, int pKey, int pVelocity) override;
    void NoteOff(int pChannel, int pKey) override;
    void Control(int pChannel, int pController, int pValue) override;
    void Program(int pChannel, int pBank, int pProgram) override;
    void SoundOff(int pChannel) override;
    void SetGain(float pGain) override;
    void SetReverb(double pRoom, double pDamping, double pWidth, double pLevel) override;
    void Render(float* pOut, int pFrames) override;

private:
    FluidSynthesizer(_fluid_hashtable_t* pSettings, _fluid_synth_t* pSynth, int pFontId);

    _fluid_hashtable_t* settings;
    _fluid_synth_t* synth;
    int fontId;
};
