#include "app/AppOptions.h"

#include <charconv>
#include <string_view>

bool AppOptions::ParseSize(std::string_view pText, int& pWidth, int& pHeight) {
    const auto cross = pText.find('x');
    if (cross == std::string_view::npos) return false;
    const auto [endW, errorW] = std::from_chars(pText.data(), pText.data() + cross, pWidth);
    const auto [endH, errorH] = std::from_chars(pText.data() + cross + 1, pText.data() + pText.size(), pHeight);
    const bool whole = errorW == std::errc() && errorH == std::errc() && endW == pText.data() + cross && endH == pText.data() + pText.size();
    return whole && pWidth > 0 && pHeight > 0 && pWidth <= 16384 && pHeight <= 16384;
}

bool AppOptions::Parse(int pCount, const char* const* pArguments, AppOptions& pOptions, std::string& pError) {
    for (int i = 1; i < pCount; ++i) {
        const std::string_view argument = pArguments[i];
        const bool hasValue = i + 1 < pCount;
        if (argument == "--headless") {
            pOptions.headless = true;
        } else if (argument == "--fullscreen") {
            pOptions.fullscreen = true;
        } else if (argument == "--intro" || argument == "--no-intro") {
            pOptions.intro = argument == "--intro";
        } else if (argument == "--help" || argument == "-h") {
            pOptions.help = true;
        } else if ((argument == "--replay" || argument == "--data" || argument == "--size") && !hasValue) {
            pError = std::string(argument) + " needs a value";
            return false;
        } else if (argument == "--replay") {
            pOptions.replay = pArguments[++i];
        } else if (argument == "--data") {
            pOptions.dataFolder = pArguments[++i];
        } else if (argument == "--size") {
            pOptions.sizeGiven = true;
            if (!ParseSize(pArguments[++i], pOptions.width, pOptions.height)) {
                pError = std::string("--size wants WIDTHxHEIGHT, not \"") + pArguments[i] + "\"";
                return false;
            }
        } else {
            pError = "unknown option \"" + std::string(argument) + "\"";
            return false;
        }
    }
    return true;
}

std::string AppOptions::Usage() {
    return "usage: tessary [--headless] [--replay FILE] [--size WxH] [--data DIR] [--fullscreen] [--intro|--no-intro]\n"
           "  --headless     draw off-screen with a virtual clock (no display needed)\n"
           "  --replay FILE  play a script of input, screenshots and dumps (see README.md)\n"
           "  --size WxH     window or off-screen size in pixels (default 1600x900)\n"
           "  --data DIR     keep the app's data in DIR\n"
           "  --fullscreen   fill the screen\n"
           "  --intro        open on the intro video (the default, except for replays)\n"
           "  --no-intro     open straight on the home screen\n";
}
