#pragma once

#include <string>

#include "engine/Component.h"

// Switches off (or destroys) an element that has no use on the platform the app runs on.
class DisableForPlatform : public Component {
public:
    bool disableIfAndroid = false;
    bool disableIfiOS = false;
    // No iOS version is told apart: it acts like disableIfiOS.
    bool disableIfOldiOS = false;
    bool destroyInsteadOfDisable = false;

    // Whether the device reports that platform ("android", "ios"), in any case.
    static bool RunsOn(const std::string& pPlatform);

    void Awake() override;
    void Disable();
};
