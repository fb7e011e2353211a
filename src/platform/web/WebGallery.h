#pragma once

#include "engine/platform/IGallery.h"

// An exported picture becomes a JPEG the browser downloads (or hands to the
// share sheet where it offers one).
class WebGallery : public IGallery {
public:
    bool SavePicture(const Texture& pPicture, const std::string& pFileName) override;
};
