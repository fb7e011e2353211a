// tessary-language-sheet: one row per language of the app, the language code
// and a few translated labels in the font each language gets, as a PNG, to
// check that every script shows.

#include <iostream>
#include <string_view>

#include "app/LanguageSheet.h"
#include "platform/headless/HeadlessPlatform.h"

int main(int pArgc, char** pArgv) {
    if (pArgc != 2 || std::string_view(pArgv[1]).starts_with("--")) {
        std::cerr << "Usage: tessary-language-sheet OUTPUT.png\n"
                     "Draws a sheet of labels, one row per language, off-screen.\n";
        return 2;
    }
    // A headless registry: the source assets, and preferences in a temporary folder.
    HeadlessPlatform platform;
    return LanguageSheet::WritePng(pArgv[1]) ? 0 : 1;
}
