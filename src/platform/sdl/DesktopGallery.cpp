/*
 * Settles the target folder once, at construction, and passes each save to the shared JPEG writer.
 * The user's pictures folder is looked for in the environment, then in the desktop's
 * user-dirs.dirs file, and last assumed to be Pictures in the home folder.
 */
#include "platform/sdl/DesktopGallery.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/sdl/JpegGalleryWriter.h"

namespace fs = std::filesystem;

namespace {
std::string Env(const char* pName) {
    const char* value = std::getenv(pName);
    return value ? value : "";
}

// The XDG_PICTURES_DIR="$HOME/..." line of user-dirs.dirs, with $HOME expanded.
std::string FromUserDirsFile(const fs::path& pHome) {
    const std::string config = Env("XDG_CONFIG_HOME");
    std::ifstream file((config.empty() ? pHome / ".config" : fs::path(config)) / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        // The prefix test comes first, so back() is never called on an empty line.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // 5 is the length of "$HOME": with home /home/me, "$HOME/Bilder" becomes /home/me/Bilder.
        if (value.rfind("$HOME", 0) == 0) value = pHome.string() + value.substr(5);
        return value;
    }
    return "";
}
}  // namespace

DesktopGallery::DesktopGallery(fs::path pFolder) : folder(pFolder.empty() ? DefaultFolder() : std::move(pFolder)) {}

fs::path DesktopGallery::PicturesFolder() {
    if (std::string pictures = Env("XDG_PICTURES_DIR"); !pictures.empty()) return pictures;
    const fs::path home = Env("HOME");
    // A missing file or entry gives an empty string, which leads to the default below.
    if (std::string pictures = FromUserDirsFile(home); !pictures.empty()) return pictures;
    return home / "Pictures";
}

fs::path DesktopGallery::DefaultFolder() { return PicturesFolder() / "Tessary"; }

bool DesktopGallery::SavePicture(const Texture& pPicture, const std::string& pFileName) {
    return JpegGalleryWriter::Save(pPicture, folder, pFileName).has_value();
}
