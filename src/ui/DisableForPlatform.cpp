/*
 * Compares the device's platform name with the chosen flags at Awake and removes the element on a
 * match.
 */
#include "ui/DisableForPlatform.h"

#include <algorithm>
#include <cctype>

#include "engine/Object.h"
#include "engine/platform/PlatformServices.h"

bool DisableForPlatform::RunsOn(const std::string& pPlatform) {
    // Without installed services or a device no platform matches, so the element stays.
    if (!PlatformServices::IsInstalled() || !PlatformServices::Current().device) return false;
    std::string platform = PlatformServices::Current().device->Platform();
    // Only the device's name is lowered, so pPlatform must already be lower case. The unsigned
    // char parameter keeps std::tolower defined for bytes above 127.
    std::transform(platform.begin(), platform.end(), platform.begin(), [](unsigned char pChar) { return std::tolower(pChar); });
    return platform == pPlatform;
}

void DisableForPlatform::Awake() {
    const bool onAndroid = disableIfAndroid && RunsOn("android");
    const bool oniOS = (disableIfiOS || disableIfOldiOS) && RunsOn("ios");
    if (onAndroid || oniOS) Disable();
}

void DisableForPlatform::Disable() {
    if (destroyInsteadOfDisable) {
        GetObject().Destroy();
    } else {
        GetObject().SetActive(false);
    }
}
