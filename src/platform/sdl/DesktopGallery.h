#pragma once

#include <filesystem>

#include "engine/platform/IGallery.h"

// Exported pictures go to the user's pictures folder, under "Tessary".
class DesktopGallery : public IGallery {
public:
    // pFolder empty: the default folder below.
    explicit DesktopGallery(std::filesystem::path pFolder = {});

    bool SavePicture(const Texture& pPicture, const std::string& pFileName) override;
    const std::filesystem::path& Folder() const { return folder; }

    // $XDG_PICTURES_DIR, else the XDG user-dirs file's entry, else ~/Pictures; then "Tessary".
    static std::filesystem::path DefaultFolder();

private:
    static std::filesystem::path PicturesFolder();
    std::filesystem::path folder;
};
