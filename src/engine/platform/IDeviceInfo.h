#pragma once

#include <string>

#include "engine/platform/SystemLanguage.h"

// What the device says about itself.
class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;

    virtual std::string Model() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string OperatingSystem() const = 0;
    virtual SystemLanguage Language() const = 0;
    // The default locale's language named in US English ("French").
    virtual std::string LocaleDisplayName() const = 0;
    virtual std::string Platform() const = 0;
    virtual bool IsHandheld() const = 0;
    // A newer version of the app is installed whole beside the running one
    // (the browser's offline copy); where a package manager updates the app,
    // never.
    virtual bool NewVersionReady() const { return false; }
    // Starts the app again in that version; the stored data goes with it.
    virtual void StartNewVersion() {}
};
