#pragma once

#include <string>

class Texture;

// Stores an exported picture in the device's photo gallery.
class IGallery {
public:
    virtual ~IGallery() = default;
    // pFileName has no extension; the picture is saved as "jpg". False on failure (logged).
    virtual bool SavePicture(const Texture& pPicture, const std::string& pFileName) = 0;
};
