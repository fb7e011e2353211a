#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/IAudio.h"
#include "engine/platform/IMusicEngine.h"

class IResources;

// The desktop's sound services for main(): both play through one SDL audio
// device, and the clips' global volume scales the music as well. Either works
// without a sound card (silently) and with SDL_AUDIODRIVER=disk or dummy.
class DesktopSound {
public:
    // Banks are looked up in pBankFolder (the assets folder, resources->Root()).
    static std::unique_ptr<IMusicEngine> CreateMusicEngine(const std::filesystem::path& pBankFolder);
    // Clips are the resources' sound clips; pResources must outlive the service.
    static std::unique_ptr<IAudio> CreateAudio(IResources& pResources);
};
