#pragma once

#include "engine/platform/IUrlOpener.h"

// Opens web, mail and store links in a new browser tab; every other kind of
// address (UrlPolicy) is refused and logged.
class WebUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& pUrl) override;
};
