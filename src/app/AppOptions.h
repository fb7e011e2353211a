#pragma once

#include <filesystem>
#include <string>

// The command line of the app:
//   tessary [--headless] [--replay FILE] [--size WxH] [--data DIR] [--fullscreen]
struct AppOptions {
    bool headless = false;
    bool fullscreen = false;
    bool help = false;
    std::filesystem::path replay;
    std::filesystem::path dataFolder;
    int width = 1600;
    int height = 900;

    // Fills pOptions; false with a message in pError for a bad command line.
    static bool Parse(int pCount, const char* const* pArguments, AppOptions& pOptions, std::string& pError);
    static std::string Usage();
};
