#pragma once

#include "engine/Component.h"
#include "services/AudioClip.h"

// Plays one clip through the platform's audio service. Sources attached to
// the listener play as two-dimensional sounds; the others at their position.
class AudioSource : public Component {
public:
    AudioClip clip;
    float minDistance = 1.0f;
    float volume = 1.0f;
    bool spatial = true;

    void Play();
    // Destroys the source's object once pSeconds of the frame clock have passed.
    void DestroyObjectAfter(float pSeconds);

private:
    Routine DestroyLater(float pSeconds);
};
