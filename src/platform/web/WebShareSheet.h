#pragma once

#include "engine/platform/IShareSheet.h"

// The browser's share sheet (navigator.share) where the device has one, as
// phones and tablets do, else the clipboard.
class WebShareSheet : public IShareSheet {
public:
    std::vector<std::uint8_t> EncodeJpeg(const Texture& pPicture) override;
    std::shared_ptr<Texture> DecodeJpeg(const std::vector<std::uint8_t>& pBytes) override;
    Outcome ShareLink(const std::string& pUrl, const std::string& pTitle) override;
};
