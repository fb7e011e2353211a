#pragma once

#include "engine/platform/IShareSheet.h"

// The desktop has no share sheet: a link goes on the clipboard, for the
// parent to paste into a mail or a message.
class DesktopShareSheet : public IShareSheet {
public:
    std::vector<std::uint8_t> EncodeJpeg(const Texture& pPicture) override;
    std::shared_ptr<Texture> DecodeJpeg(const std::vector<std::uint8_t>& pBytes) override;
    Outcome ShareLink(const std::string& pUrl, const std::string& pTitle) override;
};
