/*
 * Answers the device questions straight from public fields, so a test changes what the app sees by
 * assigning to them at any moment.
 */
#pragma once

#include <string>

#include "engine/platform/IDeviceInfo.h"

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
    bool newVersionReady = false;
    // Counts the calls to StartNewVersion, which changes nothing else: newVersionReady stays as
    // the test set it.
    int newVersionStarts = 0;

    std::string Model() const override { return model; }
    std::string Name() const override { return name; }
    std::string OperatingSystem() const override { return operatingSystem; }
    SystemLanguage Language() const override { return language; }
    std::string LocaleDisplayName() const override { return localeDisplayName; }
    std::string Platform() const override { return platform; }
    bool IsHandheld() const override { return handheld; }
    bool NewVersionReady() const override { return newVersionReady; }
    void StartNewVersion() override { ++newVersionStarts; }
};
