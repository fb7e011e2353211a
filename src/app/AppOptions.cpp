/*
 * Reads the command line in one pass from left to right, writing each option into the caller's
 * AppOptions as it is met. A repeated option therefore overrides the earlier one, and a failure
 * leaves the options read so far in place. The number parsers accept only text that is a number
 * from end to end.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <string_view>

bool AppOptions::ParseSize(std::string_view pText, int& pWidth, int& pHeight) {
    const auto cross = pText.find('x');
    if (cross == std::string_view::npos) return false;
    // from_chars stops at the first character that does not fit, so the end pointers tell whether
    // each part was used up: "1600x900" passes, "1600 x900" and "10x20x30" do not. The outputs can
    // change even when the result is false.
    const auto [endW, errorW] = std::from_chars(pText.data(), pText.data() + cross, pWidth);
    const auto [endH, errorH] = std::from_chars(pText.data() + cross + 1, pText.data() + pText.size(), pHeight);
    const bool whole = errorW == std::errc() && errorH == std::errc() && endW == pText.data() + cross && endH == pText.data() + pText.size();
    return whole && pWidth > 0 && pHeight > 0 && pWidth <= 16384 && pHeight <= 16384;
}

bool AppOptions::ParseDpi(std::string_view pText, float& pDpi) {
    int value = 0;
    const auto [end, error] = std::from_chars(pText.data(), pText.data() + pText.size(), value);
    // pDpi is written only after this test; "96.5" fails because parsing stops at the dot.
    if (error != std::errc() || end != pText.data() + pText.size() || value < minimumDpi || value > maximumDpi) return false;
    pDpi = static_cast<float>(value);
    return true;
}

bool AppOptions::Parse(int pCount, const char* const* pArguments, AppOptions& pOptions, std::string& pError) {
    // Starts at 1 to skip the program name. Reading goes on after --help, so a bad option behind
    // it still fails.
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
        } else if ((argument == "--replay" || argument == "--data" || argument == "--size" || argument == "--dpi") && !hasValue) {
            // Must stay ahead of the value branches, which read the next argument without checking
            // that there is one.
            pError = std::string(argument) + " needs a value";
            return false;
        } else if (argument == "--replay") {
            pOptions.replay = pArguments[++i];
        } else if (argument == "--data") {
            pOptions.dataFolder = pArguments[++i];
        } else if (argument == "--size") {
            pOptions.sizeGiven = true;
            if (!ParseSize(pArguments[++i], pOptions.width, pOptions.height)) {
                // i has already moved on, so this quotes the value and not the option.
                pError = std::string("--size wants WIDTHxHEIGHT, not \"") + pArguments[i] + "\"";
                return false;
            }
        } else if (argument == "--dpi") {
            if (!ParseDpi(pArguments[++i], pOptions.dpi)) {
                // The limits are spelled out here and must follow minimumDpi and maximumDpi.
                pError = std::string("--dpi wants pixels per inch from 50 to 1000, not \"") + pArguments[i] + "\"";
                return false;
            }
        } else {
            pError = "unknown option \"" + std::string(argument) + "\"";
            return false;
        }
    }
    return true;
}

// The defaults in this text repeat the initial values in AppOptions; change both together.
std::string AppOptions::Usage() {
    return "usage: tessary [--headless] [--replay FILE] [--size WxH] [--dpi N] [--data DIR] [--fullscreen] [--intro|--no-intro]\n"
           "  --headless     draw off-screen with a virtual clock (no display needed)\n"
           "  --replay FILE  play a script of input, screenshots and dumps (see README.md)\n"
           "  --size WxH     window or off-screen size in pixels (default 1600x900)\n"
           "  --dpi N        lay the screens out for N pixels per inch, as on a phone or tablet\n"
           "                 (default: what the display reports; 96 off-screen)\n"
           "  --data DIR     keep the app's data in DIR\n"
           "  --fullscreen   fill the screen\n"
           "  --intro        open on the intro video (the default, except for replays)\n"
           "  --no-intro     open straight on the home screen\n";
}
