/*
 * Wraps a single FluidSynth instance with one loaded soundfont. Create routes the library's log,
 * checks the font file, fills the settings, builds the synthesizer and loads the font, in that
 * order, and undoes the finished steps when a later one fails. After that the note, control and
 * effect calls go straight through to the instance, and Render pulls the resulting sound as
 * interleaved stereo.
 */
#include "platform/sdl/FluidSynthesizer.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <mutex>

#include "engine/Log.h"

namespace {

// Registered only for panic, error and warning, so whatever is not a warning is logged as an
// error.
void ForwardLog(int pLevel, const char* pMessage, void*) {
    const std::string line = std::string("FluidSynth: ") + pMessage;
    if (pLevel == FLUID_WARN) Log::Warning(line);
    else Log::Error(line);
}

// FluidSynth's own chatter goes to our log; its debug and information lines are dropped.
void RouteFluidLog() {
    static std::once_flag routed;
    // The log functions are global to the library, so they are set once however many synthesizers
    // are created.
    std::call_once(routed, [] {
        fluid_set_log_function(FLUID_PANIC, ForwardLog, nullptr);
        fluid_set_log_function(FLUID_ERR, ForwardLog, nullptr);
        fluid_set_log_function(FLUID_WARN, ForwardLog, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

}  // namespace

std::filesystem::path FluidSynthesizer::SoundFontPath() {
    const char* chosen = std::getenv("TESSARY_SOUNDFONT");
    // A variable that is set but empty counts as not set.
    return chosen && *chosen ? std::filesystem::path(chosen) : std::filesystem::path(defaultSoundFont);
}

std::unique_ptr<FluidMusicEngine> FluidSynthesizer::CreateEngine(std::filesystem::path pBankFolder, int pSampleRate) {
    // The same rate goes to the synthesizer and the engine, so both count time alike. A null from
    // Create is passed on to the engine.
    return std::make_unique<FluidMusicEngine>(std::move(pBankFolder), Create(SoundFontPath(), pSampleRate), pSampleRate);
}

std::unique_ptr<FluidSynthesizer> FluidSynthesizer::Create(const std::filesystem::path& pSoundFont, int pSampleRate) {
    RouteFluidLog();
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::is_regular_file(pSoundFont, error)) {
        Log::Error("Music: no soundfont at " + pSoundFont.string() + "; the music stays silent");
        return nullptr;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return nullptr;
    // The settings must be filled before new_fluid_synth, which reads several of them only while
    // it builds the instance.
    fluid_settings_setnum(settings, "synth.sample-rate", pSampleRate);
    // Only the rendering thread calls the synthesizer: no locks inside it.
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // At most 128 voices sound at once; beyond that FluidSynth drops voices to make room for new
    // ones.
    fluid_settings_setint(settings, "synth.polyphony", 128);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        Log::Error("Music: FluidSynth cannot start; the music stays silent");
        return nullptr;
    }
    // The 1 makes the channels take their presets from the new font. The returned id is kept for
    // Program.
    const int fontId = fluid_synth_sfload(synth, pSoundFont.c_str(), 1);
    if (fontId == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        Log::Error("Music: cannot read the soundfont " + pSoundFont.string() + "; the music stays silent");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<FluidSynthesizer>(new FluidSynthesizer(settings, synth, fontId));
}

FluidSynthesizer::FluidSynthesizer(fluid_settings_t* pSettings, fluid_synth_t* pSynth, int pFontId)
    : settings(pSettings), synth(pSynth), fontId(pFontId) {}

FluidSynthesizer::~FluidSynthesizer() {
    // The synthesizer uses the settings until it is deleted, so it has to go first.
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

void FluidSynthesizer::NoteOn(int pChannel, int pKey, int pVelocity) { fluid_synth_noteon(synth, pChannel, pKey, pVelocity); }

void FluidSynthesizer::NoteOff(int pChannel, int pKey) { fluid_synth_noteoff(synth, pChannel, pKey); }

void FluidSynthesizer::Control(int pChannel, int pController, int pValue) {
    fluid_synth_cc(synth, pChannel, pController, pValue);
}

void FluidSynthesizer::Program(int pChannel, int pBank, int pProgram) {
    // Naming the font id looks up bank and program in this very soundfont.
    fluid_synth_program_select(synth, pChannel, fontId, pBank, pProgram);
}

void FluidSynthesizer::SoundOff(int pChannel) { fluid_synth_all_sounds_off(synth, pChannel); }

void FluidSynthesizer::SetGain(float pGain) { fluid_synth_set_gain(synth, pGain); }

void FluidSynthesizer::SetReverb(double pRoom, double pDamping, double pWidth, double pLevel) {
    // Group -1 addresses all effect groups at once.
    fluid_synth_set_reverb_group_roomsize(synth, -1, pRoom);
    fluid_synth_set_reverb_group_damp(synth, -1, pDamping);
    fluid_synth_set_reverb_group_width(synth, -1, pWidth);
    fluid_synth_set_reverb_group_level(synth, -1, pLevel);
}

// Left starts at index 0 and right at 1, both in steps of 2, so frame 1 lands in pOut[2] and
// pOut[3]. The buffer must hold 2 * pFrames floats.
void FluidSynthesizer::Render(float* pOut, int pFrames) { fluid_synth_write_float(synth, pFrames, pOut, 0, 2, pOut, 1, 2); }
