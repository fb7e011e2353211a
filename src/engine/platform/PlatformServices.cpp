/*
 * Holds one process-wide pointer to the registry; Install must come before the first call to
 * Current.
 */
#include "engine/platform/PlatformServices.h"

#include <cstdio>
#include <cstdlib>

namespace {
PlatformServices* installed = nullptr;
}

PlatformServices& PlatformServices::Current() {
    if (!installed) {
        std::fprintf(stderr, "PlatformServices: no platform installed\n");
        std::abort();
    }
    return *installed;
}

bool PlatformServices::IsInstalled() { return installed != nullptr; }

PlatformServices* PlatformServices::Install(PlatformServices* pServices) {
    // Returning the old pointer lets the caller put it back later; null uninstalls.
    PlatformServices* previous = installed;
    installed = pServices;
    return previous;
}
