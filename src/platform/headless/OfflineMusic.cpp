/*
 * Passes banks, events and volume to a real engine and pulls its audio only when Render is called.
 * Banks and events are listed before they are passed on, so a bank that fails to load is listed
 * too.
 */
#include "platform/headless/OfflineMusic.h"

#include <cmath>

#include "platform/sdl/FluidSynthesizer.h"

OfflineMusic::OfflineMusic(std::filesystem::path pBankFolder, int pSampleRate)
    : sampleRate(pSampleRate),
      engine(FluidSynthesizer::CreateEngine(pBankFolder.empty() ? std::filesystem::path(TESSARY_SOURCE_ASSETS) : pBankFolder,
                                      pSampleRate)) {}

// Defined here because the header only forward-declares FluidMusicEngine, and unique_ptr needs the
// full type to delete it.
OfflineMusic::~OfflineMusic() = default;

bool OfflineMusic::LoadBank(const std::string& pBankName) {
    lstBanks.push_back(pBankName);
    return engine->LoadBank(pBankName);
}

void OfflineMusic::PostEvent(const std::string& pEventName, int pEmitterId) {
    lstEvents.push_back(pEventName);
    engine->PostEvent(pEventName, pEmitterId);
}

void OfflineMusic::SetVolume(float pVolume) { engine->SetVolume(pVolume); }

std::vector<float> OfflineMusic::Render(double pSeconds) {
    const auto frames = static_cast<int>(std::lround(pSeconds * sampleRate));
    std::vector<float> samples(2 * static_cast<std::size_t>(std::max(frames, 0)));
    // In device-sized buffers, as a sound card would ask for them.
    constexpr int bufferFrames = 256;
    // At 48000 Hz, 0.01 seconds is 480 frames: one buffer of 256, then one of 224.
    for (int done = 0; done < frames; done += bufferFrames) {
        engine->Render(samples.data() + 2 * done, std::min(bufferFrames, frames - done));
    }
    lstRecorded.insert(lstRecorded.end(), samples.begin(), samples.end());
    return samples;
}
