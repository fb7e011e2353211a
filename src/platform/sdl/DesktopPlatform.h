#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/PlatformServices.h"

struct SDL_Window;
class DesktopPrinter;
class DesktopWebViews;

// The desktop registry, installed while it lives: steady clock, XDG data and
// config folders, the assets folder, device facts, reachability, the browser
// SDL text input, and the SDL sound device for clips and music.
class DesktopPlatform {
public:
    // pDataFolder empty: the default data folder. pClock null: the steady clock
    // (replays bring a virtual one).
    explicit DesktopPlatform(std::filesystem::path pDataFolder = {}, std::unique_ptr<IClock> pClock = nullptr);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    PlatformServices& Services() { return services; }
    // The window web views are shown over (until one is given they cannot show)
    // and the print dialog belongs to.
    void FollowWindow(SDL_Window* pWindow);

    // $TESSARY_ASSETS, else the installed assets beside the program's folder,
    // else the source tree's assets folder.
    static std::filesystem::path AssetsFolder();

private:
    PlatformServices services;
    PlatformServices* previous = nullptr;
    DesktopWebViews* webViews = nullptr;
    DesktopPrinter* printer = nullptr;
};
