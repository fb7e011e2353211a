#pragma once

#include <string>
#include <string_view>

#include "engine/platform/IDeviceInfo.h"

// What a Linux desktop says about itself: the host name, the distribution's
// name from /etc/os-release and the language of the user's locale. Read once.
class DesktopDevice : public IDeviceInfo {
public:
    DesktopDevice();

    std::string Model() const override { return model; }
    std::string Name() const override { return name; }
    std::string OperatingSystem() const override { return operatingSystem; }
    SystemLanguage Language() const override { return language; }
    std::string LocaleDisplayName() const override { return localeDisplayName; }
    std::string Platform() const override { return "linux"; }
    bool IsHandheld() const override { return false; }

    // The locale that names the messages' language: LC_ALL, LC_MESSAGES, then LANG.
    static std::string LocaleFromEnvironment();
    // "fr_FR.UTF-8" → French; "zh_TW" → ChineseTraditional; unknown → Unknown.
    static SystemLanguage LanguageOfLocale(std::string_view pLocale);
    // The language of a locale named in US English ("French").
    static std::string DisplayNameOfLocale(std::string_view pLocale);
    // PRETTY_NAME of an os-release text, unquoted; empty when absent.
    static std::string PrettyName(std::string_view pOsRelease);

private:
    std::string model;
    std::string name;
    std::string operatingSystem;
    SystemLanguage language = SystemLanguage::Unknown;
    std::string localeDisplayName;
};
