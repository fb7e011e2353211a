/*
 * Hands banks and events to the synthesizer engine, which stays registered with the shared audio
 * output for as long as this object lives.
 */
#include "platform/sdl/SdlMusicEngine.h"

#include "services/music/FluidMusicEngine.h"
#include "platform/sdl/SdlAudioOutput.h"

SdlMusicEngine::SdlMusicEngine(std::unique_ptr<FluidMusicEngine> pEngine, std::shared_ptr<SdlAudioOutput> pOutput)
    : engine(std::move(pEngine)), output(std::move(pOutput)) {
    output->Add(*engine);
}

// Runs before the members are destroyed, so the output lets go of the engine while it still
// exists.
SdlMusicEngine::~SdlMusicEngine() { output->Remove(*engine); }

bool SdlMusicEngine::LoadBank(const std::string& pBankName) { return engine->LoadBank(pBankName); }

void SdlMusicEngine::PostEvent(const std::string& pEventName, int pEmitterId) { engine->PostEvent(pEventName, pEmitterId); }

// The volume of everything the app plays: the shared device's master volume.
void SdlMusicEngine::SetVolume(float pVolume) { output->SetMasterVolume(pVolume); }
