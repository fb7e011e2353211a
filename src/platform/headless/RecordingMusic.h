#pragma once

#include <string>
#include <vector>

#include "engine/platform/IMusicEngine.h"

// Records every bank load and posted event, in order, for scenario tests.
class RecordingMusic : public IMusicEngine {
public:
    std::vector<std::string> lstBanks;
    std::vector<std::string> lstEvents;
    float volume = 1.0f;

    bool LoadBank(const std::string& pBankName) override {
        lstBanks.push_back(pBankName);
        return true;
    }
    void PostEvent(const std::string& pEventName, int) override { lstEvents.push_back(pEventName); }
    void SetVolume(float pVolume) override { volume = pVolume; }
};
