#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/IShareSheet.h"

// The clipboard of a run without a desktop: every link shared is kept, in
// order, and the last one is written to a file (clipboard.txt in the data
// folder) where a replay's caller can read it.
class HeadlessShareSheet : public IShareSheet {
public:
    explicit HeadlessShareSheet(std::filesystem::path pFile) : file(std::move(pFile)) {}

    std::vector<std::uint8_t> EncodeJpeg(const Texture& pPicture) override;
    std::shared_ptr<Texture> DecodeJpeg(const std::vector<std::uint8_t>& pBytes) override;
    Outcome ShareLink(const std::string& pUrl, const std::string& pTitle) override;

    const std::filesystem::path& File() const { return file; }
    std::vector<std::string> lstShared;
    // A test may have the clipboard fail.
    bool refuses = false;

private:
    std::filesystem::path file;
};
