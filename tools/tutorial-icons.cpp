// Draws every tutorial's icon from the picture the tutorial ends with, one
// PNG per tutorial named by its id, so that the menu's icons always show
// what the child will make.
//
//   tessary-tutorial-icons TUTORIALS_FILE OUTPUT_FOLDER [HEIGHT]

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "canvas/GridTextureRenderer.h"
#include "platform/sdl/PictureEncoder.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialDataLoading.h"
#include "tutorials/TutorialPicture.h"

namespace {

// Reads a list of tutorials, one a line, and writes a PNG for each into a folder, all at the same
// height. main builds a TutoData from each line and WriteIcon draws and saves its final picture. A
// tutorial that fails is counted and the rest are still drawn; a single failure makes the exit
// status 1.
constexpr int kDefaultHeight = 256;

// The whole text must be a number from 1 to MaxPictureSide: "256px" and "0" both fail.
bool ReadHeight(const std::string& pText, int& pHeight) {
    const auto [end, error] = std::from_chars(pText.data(), pText.data() + pText.size(), pHeight);
    return error == std::errc() && end == pText.data() + pText.size() && pHeight > 0 &&
           pHeight <= GridTextureRenderer::MaxPictureSide;
}

bool WriteIcon(const TutoData& pTuto, const std::filesystem::path& pFolder, int pHeight) {
    std::string error;
    const auto texture = GridTextureRenderer::CreateTexture(TutorialPicture::FinalColors(pTuto), pHeight, error);
    if (!texture) {
        std::cerr << "tutorial-icons: " << pTuto.id << ": " << error << "\n";
        return false;
    }
    return PictureEncoder::WritePng(*texture, pFolder / (pTuto.id + ".png"));
}

}  // namespace

int main(int pArgc, char** pArgv) {
    int height = kDefaultHeight;
    // ReadHeight runs only when a fourth argument exists; otherwise the default height stays.
    if (pArgc < 3 || pArgc > 4 || (pArgc == 4 && !ReadHeight(pArgv[3], height))) {
        std::cerr << "Usage: tessary-tutorial-icons TUTORIALS_FILE OUTPUT_FOLDER [HEIGHT]\n";
        return 2;
    }
    std::ifstream in(pArgv[1], std::ios::binary);
    if (!in) {
        std::cerr << "tutorial-icons: cannot read " << pArgv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::filesystem::path folder(pArgv[2]);
    std::error_code made;
    // With an error code this does not throw, and a folder that already exists is no error. If the
    // folder cannot be made, the PNG writes into it fail and are counted.
    std::filesystem::create_directories(folder, made);
    int failures = 0;
    for (const auto& line : TutorialDataLoading::SplitLines(text.str())) {
        const TutoData tuto(line);
        // The id is the file name, so an empty one would give just ".png"; it counts as a failure
        // and nothing is drawn.
        if (tuto.id.empty() || !WriteIcon(tuto, folder, height)) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
