/*
 * Starts a routine that waits delay seconds, then destroys the element.
 */
#include "ui/DestroyAfterDelay.h"

#include "engine/Object.h"

void DestroyAfterDelay::Start() { StartRoutine(DestroyLater()); }

Routine DestroyAfterDelay::DestroyLater() {
    co_await WaitForSeconds{delay};
    GetObject().Destroy();
}
