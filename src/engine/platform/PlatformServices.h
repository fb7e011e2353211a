#pragma once

#include <memory>

#include "engine/platform/IAudio.h"
#include "engine/platform/IClock.h"
#include "engine/platform/IDeviceInfo.h"
#include "engine/platform/IFileSystem.h"
#include "engine/platform/IGallery.h"
#include "engine/platform/IHttp.h"
#include "engine/platform/IMusicEngine.h"
#include "engine/platform/INetwork.h"
#include "engine/platform/IPreferences.h"
#include "engine/platform/IPrinter.h"
#include "engine/platform/IResources.h"
#include "engine/platform/IShareSheet.h"
#include "engine/platform/ITextInput.h"
#include "engine/platform/IUrlOpener.h"
#include "engine/platform/IWebView.h"
#include "engine/platform/IVideoPlayer.h"

// The registry of platform services. main() (or a test) fills one and installs
// it; the code-only singletons reach it through Current().
struct PlatformServices {
    std::unique_ptr<IClock> clock;
    std::unique_ptr<IFileSystem> files;
    std::unique_ptr<IPreferences> preferences;
    std::unique_ptr<IResources> resources;
    std::unique_ptr<IDeviceInfo> device;
    std::unique_ptr<INetwork> network;
    std::unique_ptr<IUrlOpener> urlOpener;
    std::unique_ptr<ITextInput> textInput;
    std::unique_ptr<IAudio> audio;
    std::unique_ptr<IMusicEngine> music;
    std::unique_ptr<IGallery> gallery;
    std::unique_ptr<IPrinter> printer;
    std::unique_ptr<IWebViews> webViews;
    std::unique_ptr<IHttp> http;
    std::unique_ptr<IVideoPlayer> video;
    std::unique_ptr<IShareSheet> share;

    // The installed registry; aborts with a clear message when none is.
    static PlatformServices& Current();
    static bool IsInstalled();
    // Installs pServices (not owned) and returns the previous one.
    static PlatformServices* Install(PlatformServices* pServices);
};
