// Draws the app icon in the sizes of the hicolor icon theme, from its SVG:
// OUTPUT_FOLDER/hicolor/NxN/apps/tessary.png.
//
//   tessary-app-icons ICON_SVG OUTPUT_FOLDER

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/Texture.h"
#include "platform/sdl/PictureEncoder.h"
#include "platform/sdl/SdlResources.h"

int main(int pArgc, char** pArgv) {
    if (pArgc != 3) {
        std::cerr << "usage: tessary-app-icons ICON_SVG OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path svg = pArgv[1];
    const std::filesystem::path output = pArgv[2];
    // Pictures are looked up by name in the SVG's own folder, hence the stem without extension
    // below.
    SdlResources resources(svg.parent_path());
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const auto picture = resources.LoadPicture(svg.stem().string(), size);
        // A picture of another height would land in a folder named for the wrong size. Sizes
        // already written stay on disk when this stops the run.
        if (!picture || picture->Height() != size) {
            std::cerr << "tessary-app-icons: cannot draw " << svg.string() << " at " << size << " pixels\n";
            return 1;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = output / "hicolor" / name / "apps";
        // Passing an error code keeps create_directories from throwing; a failed write is what
        // ends the run.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!PictureEncoder::WritePng(*picture, folder / (svg.stem().string() + ".png"))) return 1;
    }
    return 0;
}
