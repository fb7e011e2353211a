/*
 * Starts the tutorial editor from the command line. It takes --tutorials and its folder out of the
 * arguments, hands the rest to the option parser, and exits with 2 on a parse error or 0 after
 * printing the help; otherwise Run() supplies the exit code.
 */
#include <cstring>
#include <iostream>
#include <vector>

#include "app/AppOptions.h"
#include "app/EditorApp.h"

namespace {
constexpr const char* kUsage =
    "usage: tessary-editor [--tutorials DIR] [--headless] [--replay FILE] [--size WxH] [--data DIR] [--fullscreen]\n"
    "  --tutorials DIR  read and write DIR/Tutorials.txt (default: the source tree's assets,\n"
    "                   so that what is written is what the app packages)\n"
    "The tutorial file is written when the editor quits.\n";
}

int main(int pCount, char** pArguments) {
    std::filesystem::path tutorialFolder = TESSARY_SOURCE_ASSETS;
    std::vector<const char*> rest;
    for (int i = 0; i < pCount; ++i) {
        // A trailing --tutorials with no folder after it stays in rest, for the option parser to
        // judge.
        if (std::strcmp(pArguments[i], "--tutorials") == 0 && i + 1 < pCount) {
            tutorialFolder = pArguments[++i];
        } else {
            rest.push_back(pArguments[i]);
        }
    }
    AppOptions options;
    std::string error;
    if (!AppOptions::Parse(static_cast<int>(rest.size()), rest.data(), options, error)) {
        std::cerr << "tessary-editor: " << error << '\n' << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    return EditorApp(options, tutorialFolder).Run();
}
