/*
 * Assembles the platform services for a run without a screen: test doubles that record or obey,
 * beside the curl transport and the preferences, resources and video classes from the sdl folder.
 * The constructor installs the set as the current one and remembers its predecessor, which the
 * destructor puts back, so nested platforms must end in reverse order of their creation.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "platform/headless/HeadlessFileSystem.h"
#include "platform/headless/HeadlessGallery.h"
#include "platform/headless/HeadlessShareSheet.h"
#include "platform/headless/HeadlessTextInput.h"
#include "platform/headless/HeadlessWebViews.h"
#include "platform/curl/CurlHttp.h"
#include "platform/sdl/FilePreferences.h"
#include "platform/sdl/SdlResources.h"
#include "platform/sdl/VideoPlayback.h"
#include "platform/headless/HeadlessPrinter.h"

namespace fs = std::filesystem;

HeadlessPlatform::HeadlessPlatform(fs::path pDataFolder) {
    services.clock = std::make_unique<VirtualClock>();
    // The choice also settles ownership: the temporary folder is deleted with the file service, a
    // given one stays with its contents.
    services.files = pDataFolder.empty() ? std::make_unique<HeadlessFileSystem>()
                                         : std::make_unique<HeadlessFileSystem>(pDataFolder);
    // The file service must exist by now, as this path and DataFolder() and GalleryFolder() below
    // are read from it. For a data folder /tmp/run the preferences are in /tmp/run/preferences.txt
    // and the pictures in /tmp/run/Gallery.
    services.preferences = std::make_unique<FilePreferences>(services.files->PersistentDataPath() / "preferences.txt");
    services.resources = std::make_unique<SdlResources>(TESSARY_SOURCE_ASSETS);
    services.device = std::make_unique<HeadlessDevice>();
    services.network = std::make_unique<HeadlessNetwork>();
    services.urlOpener = std::make_unique<RecordingUrlOpener>();
    services.textInput = std::make_unique<HeadlessTextInput>();
    services.audio = std::make_unique<RecordingAudio>();
    services.music = std::make_unique<RecordingMusic>();
    services.gallery = std::make_unique<HeadlessGallery>(GalleryFolder());
    services.share = std::make_unique<HeadlessShareSheet>(DataFolder() / "clipboard.txt");
    services.webViews = std::make_unique<HeadlessWebViews>();
    services.printer = std::make_unique<HeadlessPrinter>(DataFolder() / "Printed");
    // Headless frames take no real time: each poll waits a little for the server.
    services.http = std::make_unique<CurlHttp>(kHttpPollWaitMilliseconds);
    // The player receives the virtual clock by reference, so the clock has to be made before it.
    services.video = std::make_unique<VideoPlayback>(*services.clock, false);
    // Installed only when the services above are in place, so that users of the registry do not
    // meet a half-filled set.
    previous = PlatformServices::Install(&services);
}

// This runs before the members are destroyed, so the registry no longer points at this set when
// its services go.
HeadlessPlatform::~HeadlessPlatform() { PlatformServices::Install(previous); }

// The casts here and below are unchecked: a service replaced through Services() must keep the type
// made in the constructor, or its accessor is invalid.
VirtualClock& HeadlessPlatform::Clock() { return static_cast<VirtualClock&>(*services.clock); }
HeadlessDevice& HeadlessPlatform::Device() { return static_cast<HeadlessDevice&>(*services.device); }
HeadlessNetwork& HeadlessPlatform::Network() { return static_cast<HeadlessNetwork&>(*services.network); }
RecordingUrlOpener& HeadlessPlatform::UrlOpener() { return static_cast<RecordingUrlOpener&>(*services.urlOpener); }
RecordingMusic& HeadlessPlatform::Music() { return static_cast<RecordingMusic&>(*services.music); }
RecordingAudio& HeadlessPlatform::Audio() { return static_cast<RecordingAudio&>(*services.audio); }
fs::path HeadlessPlatform::DataFolder() const { return services.files->PersistentDataPath(); }
fs::path HeadlessPlatform::GalleryFolder() const { return DataFolder() / "Gallery"; }
HeadlessWebViews& HeadlessPlatform::WebViews() { return static_cast<HeadlessWebViews&>(*services.webViews); }
HeadlessGallery& HeadlessPlatform::Gallery() { return static_cast<HeadlessGallery&>(*services.gallery); }
HeadlessPrinter& HeadlessPlatform::Printer() { return static_cast<HeadlessPrinter&>(*services.printer); }
HeadlessShareSheet& HeadlessPlatform::ShareSheet() { return static_cast<HeadlessShareSheet&>(*services.share); }
