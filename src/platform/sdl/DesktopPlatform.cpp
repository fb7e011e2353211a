/*
 * Builds the desktop implementation of each platform service and installs the set as the current
 * registry for the object's lifetime. Construction order matters, because audio, music and video
 * are made from services created earlier. The printer and web views are also kept as plain
 * pointers, so that FollowWindow can reach their desktop-only methods.
 */
#include "platform/sdl/DesktopPlatform.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/curl/CurlHttp.h"
#include "platform/sdl/DesktopDevice.h"
#include "platform/sdl/DesktopGallery.h"
#include "platform/sdl/DesktopFileSystem.h"
#include "platform/sdl/DesktopNetwork.h"
#include "platform/sdl/DesktopShareSheet.h"
#include "platform/sdl/DesktopSound.h"
#include "platform/sdl/DesktopUrlOpener.h"
#include "platform/sdl/DesktopWebViews.h"
#include "platform/sdl/FilePreferences.h"
#include "platform/sdl/SdlResources.h"
#include "platform/sdl/SdlTextInput.h"
#include "platform/sdl/SteadyClock.h"
#include "platform/sdl/VideoPlayback.h"
#include "platform/sdl/DesktopPrinter.h"

namespace fs = std::filesystem;

DesktopPlatform::DesktopPlatform(fs::path pDataFolder, std::unique_ptr<IClock> pClock) {
    services.clock = pClock ? std::move(pClock) : std::make_unique<SteadyClock>();
    services.files = std::make_unique<DesktopFileSystem>(pDataFolder.empty() ? DesktopFileSystem::DefaultDataFolder() : pDataFolder);
    // Preferences live in the default config folder even when the caller chose another data
    // folder.
    services.preferences = std::make_unique<FilePreferences>(DesktopFileSystem::DefaultConfigFolder() / "preferences.txt");
    services.resources = std::make_unique<SdlResources>(AssetsFolder());
    services.device = std::make_unique<DesktopDevice>();
    services.network = std::make_unique<DesktopNetwork>();
    services.urlOpener = std::make_unique<DesktopUrlOpener>();
    services.textInput = std::make_unique<SdlTextInput>();
    services.gallery = std::make_unique<DesktopGallery>();
    services.share = std::make_unique<DesktopShareSheet>();
    services.http = std::make_unique<CurlHttp>();
    auto desktopPrinter = std::make_unique<DesktopPrinter>();
    // The pointer is taken before ownership moves into the registry, and stays valid while
    // services holds the printer.
    printer = desktopPrinter.get();
    services.printer = std::move(desktopPrinter);
    services.audio = DesktopSound::CreateAudio(*services.resources);
    services.music = DesktopSound::CreateMusicEngine(services.resources->Root());
    services.video = std::make_unique<VideoPlayback>(*services.clock, true);
    auto views = std::make_unique<DesktopWebViews>();
    webViews = views.get();
    services.webViews = std::move(views);
    // Installed last, once the services are in place; the registry it replaces is kept for the
    // destructor.
    previous = PlatformServices::Install(&services);
}

// This runs before the members are destroyed, so the registry no longer points at services when
// they go. Nested platforms must end in reverse order.
DesktopPlatform::~DesktopPlatform() { PlatformServices::Install(previous); }

void DesktopPlatform::FollowWindow(SDL_Window* pWindow) {
    webViews->Follow(pWindow);
    printer->Follow(pWindow);
}

fs::path DesktopPlatform::AssetsFolder() {
    const char* overridden = std::getenv("TESSARY_ASSETS");
    // A variable that is set but empty counts as unset.
    if (overridden && *overridden) return fs::path(overridden);
    // Installed: beside the program's folder; in the build folder: the source tree's.
    if (char* base = SDL_GetBasePath()) {
        const fs::path installed = (fs::path(base) / TESSARY_INSTALLED_ASSETS_FROM_BIN).lexically_normal();
        SDL_free(base);
        // With an error code the check does not throw; a folder that cannot be examined falls
        // through to the source tree's assets.
        std::error_code error;
        if (fs::is_directory(installed, error)) return installed;
    }
    return fs::path(TESSARY_SOURCE_ASSETS);
}
