#pragma once

#include <filesystem>
#include <vector>

#include "engine/platform/IGallery.h"

// Writes exported pictures as JPEG files into the test's folder and
// remembers them, in order.
class HeadlessGallery : public IGallery {
public:
    explicit HeadlessGallery(std::filesystem::path pFolder) : folder(std::move(pFolder)) {}

    bool SavePicture(const Texture& pPicture, const std::string& pFileName) override;

    const std::filesystem::path& Folder() const { return folder; }
    std::vector<std::filesystem::path> lstSaved;

private:
    std::filesystem::path folder;
};
