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
    bool NewVersionReady() const override;
    // The browser tells no physical size: a CSS pixel is a 96th of an inch
    // with a mouse, and smaller on touch screens (about a 160th on phones, a
    // 132nd on tablets), so that sizes in millimetres are not undershot.
    static float CssPixelsPerInch();
    void StartNewVersion() override;

private:
    SystemLanguage language = SystemLanguage::Unknown;
    std::string localeDisplayName;
    bool handheld = false;
};
