/*
 * Stores bank texts as files for the engine to load, then renders its music through a soft limiter
 * into a buffer reused by each call.
 */
#include "platform/web/WorkletMusic.h"

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "platform/web/WorkletSynthesizer.h"
#include "services/music/SoftLimiter.h"

WorkletMusic::WorkletMusic(int pSampleRate)
    : engine(bankFolder, std::make_unique<WorkletSynthesizer>(), pSampleRate) {}

bool WorkletMusic::TakeBank(const std::string& pName, const std::string& pText) {
    // The engine reads banks from files: the text becomes one, under its own name only.
    const std::filesystem::path name(pName);
    // A name with a folder in it, such as "a/b.bnk", differs from its filename "b.bnk".
    if (name.empty() || name.filename() != name) {
        Log::Error("Music: a sound bank named \"" + pName + "\" is refused");
        return false;
    }
    std::error_code failed;
    std::filesystem::create_directories(bankFolder, failed);
    std::ofstream out(std::filesystem::path(bankFolder) / name, std::ios::binary | std::ios::trunc);
    out << pText;
    // Closing flushes the text, so the check below also catches a failed write.
    out.close();
    if (!out) {
        Log::Error("Music: the sound bank " + pName + " cannot be stored in the audio thread");
        return false;
    }
    return engine.LoadBank(pName);
}

const float* WorkletMusic::Render(int pFrames) {
    // Two floats per frame: 128 frames need 256. The returned pointer holds until the next Render.
    lstOut.resize(2 * static_cast<std::size_t>(pFrames));
    engine.Render(lstOut.data(), pFrames);
    for (float& sample : lstOut) sample = SoftLimit(sample);
    return lstOut.data();
}
