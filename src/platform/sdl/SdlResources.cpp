/*
 * Turns resource names into files and loads text, pictures and fonts from them. Lookups by name go
 * through Find, which checks the name and tries folders and extensions in order; pictures, from a
 * file or from memory, end in TextureFromSurface. The font map is read on the first request for a
 * font and kept. A resource that is not found gives an empty result, not an exception.
 */
#include "platform/sdl/SdlResources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace fs = std::filesystem;

namespace {
constexpr int kMaxDownloadedSide = 4096;

// Takes the surface over and frees it.
std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* pLoaded) {
    // One fixed layout of four bytes a pixel, red first in memory on little-endian machines,
    // whatever the file held.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(pLoaded);
    if (!rgba) return nullptr;
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, true);
    // Surfaces count rows from the top, textures from the bottom.
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded, so rows are stepped by pitch while just the w * 4 bytes of
        // pixels are copied.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4, texture->Data() + static_cast<std::size_t>(rgba->h - 1 - y) * rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    texture->Apply();
    return texture;
}
}  // namespace

SdlResources::SdlResources(fs::path pRoot) : root(std::move(pRoot)) {}

std::optional<fs::path> SdlResources::Find(const std::string& pName, const std::vector<std::string>& pExtensions) const {
    // A name is a path inside the assets folder; refuse anything that leaves it.
    const fs::path relative(pName);
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    // Joining a folder with an absolute path would drop the folder altogether.
    if (relative.is_absolute()) return std::nullopt;
    std::vector<fs::path> folders{root};
#ifdef TESSARY_GENERATED_ASSETS
    // Resources made at build time (the tutorial icons) come after the packaged ones.
    folders.emplace_back(TESSARY_GENERATED_ASSETS);
#endif
    // Folders come before extensions: an .svg in the first folder wins over a .png of the same
    // name in a later one.
    for (const auto& folder : folders) {
        for (const auto& extension : pExtensions) {
            // The extension is added, not replaced, so "a.b" is looked up as "a.b.png".
            fs::path candidate = folder / (pName + extension);
            std::error_code error;
            // With the error code, a path that cannot be examined counts as not found instead of
            // throwing.
            if (fs::is_regular_file(candidate, error)) return candidate;
        }
    }
    return std::nullopt;
}

// The single empty extension means the name must already carry its own.
std::optional<fs::path> SdlResources::DocumentPath(const std::string& pName) { return Find(pName, {""}); }

std::optional<std::string> SdlResources::LoadText(const std::string& pName) {
    const auto path = Find(pName, {".txt", ""});
    if (!path) {
        Log::Error("Resources: no text resource \"" + pName + "\"");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::shared_ptr<Texture> SdlResources::LoadPicture(const std::string& pName, int pHeight) {
    const auto path = Find(pName, {".png", ".svg"});
    if (!path) {
        Log::Error("Resources: no picture \"" + pName + "\"");
        return nullptr;
    }
    SDL_Surface* loaded = nullptr;
    // pHeight matters for vector artwork alone: width 0 lets SDL_image keep the proportions at
    // that height. A PNG keeps its own size.
    if (path->extension() == ".svg") {
        SDL_RWops* stream = SDL_RWFromFile(path->c_str(), "rb");
        if (stream) loaded = IMG_LoadSizedSVG_RW(stream, 0, pHeight);
        // The sized SVG loader leaves the stream open, so it is closed here whether or not loading
        // worked.
        if (stream) SDL_RWclose(stream);
    } else {
        loaded = IMG_Load(path->c_str());
    }
    if (!loaded) {
        Log::Error("Resources: cannot read picture " + path->string() + ": " + IMG_GetError());
        return nullptr;
    }
    return TextureFromSurface(loaded);
}

std::shared_ptr<Texture> SdlResources::DecodePicture(const std::string& pBytes) {
    // The stream reads pBytes in place without copying, which is enough because decoding ends
    // before this method returns. Empty input gives no stream and ends in the error below.
    SDL_RWops* stream = SDL_RWFromConstMem(pBytes.data(), static_cast<int>(pBytes.size()));
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        Log::Error(std::string("Resources: cannot read a downloaded picture: ") + IMG_GetError());
        return nullptr;
    }
    // A few bytes may claim a huge picture: refuse it before making room for it.
    if (loaded->w > kMaxDownloadedSide || loaded->h > kMaxDownloadedSide) {
        Log::Error("Resources: a downloaded picture of " + std::to_string(loaded->w) + "x" + std::to_string(loaded->h) + " is too big");
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    return TextureFromSurface(loaded);
}

std::optional<fs::path> SdlResources::ClipPath(const std::string& pName) {
    return Find(pName, {".wav", ".ogg"});
}

// Reads lines such as "Title=a.ttf;b.ttf" into a list per font name, in file order. Blank lines,
// lines starting with # and lines without = are skipped. Spaces are not trimmed, and a name listed
// twice collects the files of both lines.
void SdlResources::LoadFontMap() {
    // Set before reading, so a missing file leaves an empty map and is not tried again.
    fontMapLoaded = true;
    std::ifstream in(root / "Fonts.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto separator = line.find('=');
        if (separator == std::string::npos) continue;
        std::stringstream files(line.substr(separator + 1));
        std::string file;
        auto& candidates = fontMap[line.substr(0, separator)];
        while (std::getline(files, file, ';')) {
            if (!file.empty()) candidates.emplace_back(file);
        }
    }
}

std::vector<fs::path> SdlResources::FontCandidates(const std::string& pName) {
    if (!fontMapLoaded) LoadFontMap();
    std::vector<fs::path> result;
    // A font file named like the font itself comes before those listed in the map.
    if (auto packaged = Find(pName, {".ttf", ".otf"})) result.push_back(*packaged);
    const auto found = fontMap.find(pName);
    if (found != fontMap.end()) {
        for (const auto& file : found->second) {
            std::error_code error;
            // Relative entries are taken from the assets folder, absolute ones as they stand.
            const fs::path path = file.is_absolute() ? file : root / file;
            if (fs::is_regular_file(path, error)) result.push_back(path);
        }
    }
    return result;
}

std::optional<fs::path> SdlResources::FontPath(const std::string& pName) {
    auto candidates = FontCandidates(pName);
    if (candidates.empty()) {
        Log::Error("Resources: no font \"" + pName + "\"");
        return std::nullopt;
    }
    return candidates.front();
}
