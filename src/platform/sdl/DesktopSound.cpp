/*
 * Both services are handed the same shared output. The synthesizer is built for that output's
 * sample rate, so the output is fetched first and moved into the music engine only after its rate
 * was read.
 */
#include "platform/sdl/DesktopSound.h"

#include "platform/sdl/FluidSynthesizer.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlClipAudio.h"
#include "platform/sdl/SdlMusicEngine.h"

std::unique_ptr<IMusicEngine> DesktopSound::CreateMusicEngine(const std::filesystem::path& pBankFolder) {
    auto output = SdlAudioOutput::Shared();
    auto engine = FluidSynthesizer::CreateEngine(pBankFolder, output->SampleRate());
    return std::make_unique<SdlMusicEngine>(std::move(engine), std::move(output));
}

std::unique_ptr<IAudio> DesktopSound::CreateAudio(IResources& pResources) {
    return std::make_unique<SdlClipAudio>(pResources, SdlAudioOutput::Shared());
}
