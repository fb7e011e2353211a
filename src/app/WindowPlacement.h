#pragma once

class IPreferences;
class SdlDisplay;
struct AppOptions;

// The desktop window's size and full-screen choice, kept in the preferences
// from one run to the next. A size or full screen asked for on the command line wins.
class WindowPlacement {
public:
    static constexpr const char* widthKey = "windowWidth";
    static constexpr const char* heightKey = "windowHeight";
    static constexpr const char* fullscreenKey = "windowFullscreen";

    static void Restore(AppOptions& pOptions, const IPreferences& pPreferences);
    static void Remember(const SdlDisplay& pDisplay, IPreferences& pPreferences);
};
