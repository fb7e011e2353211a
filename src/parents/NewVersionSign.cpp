/*
 * Every frame matches the sign's panel to whether the device has a new version ready, keeping it
 * hidden while the panel it yields to is active; the button checks readiness again before
 * starting.
 */
#include "parents/NewVersionSign.h"

#include "engine/Object.h"
#include "engine/platform/PlatformServices.h"

bool NewVersionSign::Ready() {
    return PlatformServices::IsInstalled() && PlatformServices::Current().device && PlatformServices::Current().device->NewVersionReady();
}

void NewVersionSign::Update() {
    if (!panSign) return;
    const bool shown = Ready() && !(yieldTo && yieldTo->ActiveSelf());
    if (panSign->ActiveSelf() != shown) panSign->SetActive(shown);
}

void NewVersionSign::StartNewVersion() {
    if (Ready()) PlatformServices::Current().device->StartNewVersion();
}
