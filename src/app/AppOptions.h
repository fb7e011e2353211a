#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The command line of the app:
//   tessary [--headless] [--replay FILE] [--size WxH] [--dpi N] [--data DIR] [--fullscreen] [--intro|--no-intro]
struct AppOptions {
    bool headless = false;
    bool fullscreen = false;
    bool help = false;
    std::filesystem::path replay;
    std::filesystem::path dataFolder;
    int width = 1600;
    int height = 900;
    bool sizeGiven = false;
    // Pixels per inch the screens are laid out for; 0: the display's (96 off-screen).
    float dpi = 0.0f;
    // Whether the app opens on the intro; unset: yes, except for replays.
    std::optional<bool> intro;

    bool PlaysIntro() const { return intro.value_or(replay.empty()); }

    // Fills pOptions; false with a message in pError for a bad command line.
    static bool Parse(int pCount, const char* const* pArguments, AppOptions& pOptions, std::string& pError);
    static std::string Usage();
    // "WIDTHxHEIGHT", both from 1 to 16384.
    static bool ParseSize(std::string_view pText, int& pWidth, int& pHeight);
    // Whole pixels per inch, from minimumDpi to maximumDpi.
    static bool ParseDpi(std::string_view pText, float& pDpi);

    static constexpr int minimumDpi = 50;
    static constexpr int maximumDpi = 1000;
};
