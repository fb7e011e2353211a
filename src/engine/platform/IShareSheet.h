#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Texture;

// How a picture leaves the app for someone else: as JPEG bytes, and the link
// to it handed to the system's share sheet where there is one, else put on
// the clipboard.
class IShareSheet {
public:
    enum class Outcome { Shared, Copied, Failed };

    virtual ~IShareSheet() = default;
    // The picture as a JPEG file's bytes; empty on failure (logged).
    virtual std::vector<std::uint8_t> EncodeJpeg(const Texture& pPicture) = 0;
    // A shared picture read back (the parent's list shows them); nullptr when it is no JPEG.
    virtual std::shared_ptr<Texture> DecodeJpeg(const std::vector<std::uint8_t>& pBytes) = 0;
    // pTitle goes with the link where the share sheet shows one.
    virtual Outcome ShareLink(const std::string& pUrl, const std::string& pTitle) = 0;
};
