#pragma once

#include <string>

#include "engine/platform/IDeviceInfo.h"

// What the browser says about the device: its language; phones and tablets
// are told by their touch screen.
class WebDevice : public IDeviceInfo {
public:
    WebDevice();

    std::string Model() const override { return "browser"; }
    std::string Name() const override { return "browser"; }
    std::string OperatingSystem() const override { return "web"; }
    SystemLanguage Language() const override { return language; }
    std::string LocaleDisplayName() const override { return localeDisplayName; }
    std::string Platform() const override { return "web"; }
    bool IsHandheld() const override { return handheld; }

private:
    SystemLanguage language = SystemLanguage::Unknown;
    std::string localeDisplayName;
    bool handheld = false;
};
