#pragma once

#include <string>
#include <vector>

#include "engine/platform/IUrlOpener.h"

// Records every address the app asked to open.
class RecordingUrlOpener : public IUrlOpener {
public:
    std::vector<std::string> lstOpened;
    bool OpenUrl(const std::string& pUrl) override {
        lstOpened.push_back(pUrl);
        return true;
    }
};
