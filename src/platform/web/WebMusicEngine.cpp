/*
 * Loads sound banks from the folder and passes their text, the events and the volume on to the
 * page. The outcome of the first LoadBank for a name is kept, and later calls for it only select
 * the bank.
 */
#include "platform/web/WebMusicEngine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/web/WebCalls.h"
#include "services/music/SoundBankReader.h"

WebMusicEngine::WebMusicEngine(std::filesystem::path pBankFolder, std::shared_ptr<SdlAudioOutput> pOutput)
    : bankFolder(std::move(pBankFolder)), output(std::move(pOutput)) {}

bool WebMusicEngine::LoadBank(const std::string& pBankName) {
    // Failures are remembered too: a bank that was missing or damaged returns false again without
    // another look at the file.
    if (const auto known = banks.find(pBankName); known != banks.end()) {
        if (known->second) tessary_music_select_bank(pBankName.c_str());
        return known->second;
    }
    std::ifstream in(bankFolder / pBankName, std::ios::binary);
    if (!in) {
        Log::Error("Music: cannot open sound bank " + (bankFolder / pBankName).string());
        return banks[pBankName] = false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Read here too, so that a damaged bank is reported at once and never sent.
    const bool reads = SoundBankReader::Read(text.str(), pBankName).has_value();
    if (reads) tessary_music_bank(pBankName.c_str(), text.str().c_str());
    return banks[pBankName] = reads;
}

void WebMusicEngine::PostEvent(const std::string& pEventName, int) { tessary_music_event(pEventName.c_str()); }

void WebMusicEngine::SetVolume(float pVolume) {
    output->SetMasterVolume(pVolume);
    // The page gets a volume within 0 to 1, so 1.5 arrives there as 1.
    tessary_music_volume(std::clamp(pVolume, 0.0f, 1.0f));
}
