/*
 * Hands the clip, its volume and the object's position at that moment to the platform's audio
 * service, silently doing nothing without one, and can destroy the object through a delayed
 * routine.
 */
#include "services/AudioSource.h"

#include "engine/Object.h"
#include "engine/platform/PlatformServices.h"

void AudioSource::Play() {
    if (!PlatformServices::IsInstalled()) return;
    IAudio* audio = PlatformServices::Current().audio.get();
    if (audio) audio->PlayClip(clip.Name(), volume, spatial, GetObject().Position());
}

void AudioSource::DestroyObjectAfter(float pSeconds) { StartRoutine(DestroyLater(pSeconds), "DestroyLater"); }

Routine AudioSource::DestroyLater(float pSeconds) {
    co_await WaitForSeconds{pSeconds};
    GetObject().Destroy();
}

