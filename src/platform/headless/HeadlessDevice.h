#pragma once

#include <string>

#include "engine/platform/IDeviceInfo.h"
#include "engine/platform/INetwork.h"
#include "engine/platform/ITextInput.h"
#include "engine/platform/IUrlOpener.h"
#include <vector>

// Device facts a test sets as it needs them.
class HeadlessDevice : public IDeviceInfo {
public:
    std::string model = "Headless";
    std::string name = "headless";
    std::string operatingSystem = "Headless test device";
    SystemLanguage language = SystemLanguage::English;
    std::string localeDisplayName = "English";
    std::string platform = "headless";
    bool handheld = false;

    std::string Model() const override { return model; }
    std::string Name() const override { return name; }
    std::string OperatingSystem() const override { return operatingSystem; }
    SystemLanguage Language() const override { return language; }
    std::string LocaleDisplayName() const override { return localeDisplayName; }
    std::string Platform() const override { return platform; }
    bool IsHandheld() const override { return handheld; }
};

class HeadlessNetwork : public INetwork {
public:
    bool reachable = true;
    bool IsReachable() const override { return reachable; }
};

// Records every address the app asked to open.
class RecordingUrlOpener : public IUrlOpener {
public:
    std::vector<std::string> lstOpened;
    bool OpenUrl(const std::string& pUrl) override {
        lstOpened.push_back(pUrl);
        return true;
    }
};

class HeadlessTextInput : public ITextInput {
public:
    bool active = false;
    void Start() override { active = true; }
    void Stop() override { active = false; }
};
