/*
 * Builds the browser's services, puts them in one registry and installs that as the current one
 * until destruction. The clock and the video player are owned by the registry, while plain
 * pointers to them serve the callers that need the browser types. The sound output is shared by
 * the clips and the music engine.
 */
#include "platform/web/WebPlatform.h"

#include <filesystem>

#include "platform/sdl/DesktopFileSystem.h"
#include "platform/sdl/FilePreferences.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlClipAudio.h"
#include "platform/sdl/SdlResources.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebDevice.h"
#include "platform/web/WebGallery.h"
#include "platform/web/WebShareSheet.h"
#include "platform/web/WebHttp.h"
#include "platform/web/WebMusicEngine.h"
#include "platform/web/WebNetwork.h"
#include "platform/web/WebSettings.h"
#include "platform/web/WebTextInput.h"
#include "platform/web/WebUrlOpener.h"
#include "platform/web/WebVideoPlayer.h"
#include "platform/web/WebWebViews.h"
#include "platform/web/WebPrinter.h"

WebPlatform::WebPlatform() : output(std::make_shared<SdlAudioOutput>(false)) {
    const std::filesystem::path data = dataFolder;
    WebSettings::Apply();
    auto pageClock = std::make_unique<WebClock>();
    // Taken before the move, which leaves pageClock empty; it stays valid as long as services
    // holds the clock.
    clock = pageClock.get();
    services.clock = std::move(pageClock);
    services.files = std::make_unique<DesktopFileSystem>(data);
    services.preferences = std::make_unique<FilePreferences>(data / "preferences.txt");
    services.resources = std::make_unique<SdlResources>(assetsFolder);
    services.device = std::make_unique<WebDevice>();
    services.network = std::make_unique<WebNetwork>();
    services.http = std::make_unique<WebHttp>();
    services.urlOpener = std::make_unique<WebUrlOpener>();
    services.textInput = std::make_unique<WebTextInput>();
    services.gallery = std::make_unique<WebGallery>();
    services.share = std::make_unique<WebShareSheet>();
    services.webViews = std::make_unique<WebWebViews>();
    services.printer = std::make_unique<WebPrinter>();
    auto player = std::make_unique<WebVideoPlayer>();
    video = player.get();
    services.video = std::move(player);
    // Needs the resources made above, which it gets by reference.
    services.audio = std::make_unique<SdlClipAudio>(*services.resources, output);
    services.music = std::make_unique<WebMusicEngine>(assetsFolder, output);
    // Installed last, when every entry is filled; the registry it replaces is kept for the
    // destructor.
    previous = PlatformServices::Install(&services);
}

// The earlier registry is put back before the members are destroyed, so the installed one never
// points at services already gone.
WebPlatform::~WebPlatform() { PlatformServices::Install(previous); }

bool WebPlatform::VideoPlaying() const { return video->Playing(); }
