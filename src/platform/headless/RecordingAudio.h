/*
 * Plays no sound: calls end up in public fields, which a test reads, or sets beforehand to choose
 * the answers.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/platform/IAudio.h"

// Records the clips played; every clip is one second long unless told otherwise.
class RecordingAudio : public IAudio {
public:
    struct Play {
        std::string clip;
        float volume;
        bool positioned;
        Vector3 position;
    };
    std::vector<Play> lstPlays;
    float clipLength = 1.0f;
    float globalVolume = 1.0f;

    float ClipLength(const std::string&) override { return clipLength; }
    // Always reports success. The volume is kept as passed, without globalVolume applied, and the
    // position is stored even when pPositioned is false.
    bool PlayClip(const std::string& pClip, float pVolume, bool pPositioned, Vector3 pPosition) override {
        lstPlays.push_back({pClip, pVolume, pPositioned, pPosition});
        return true;
    }
    void SetGlobalVolume(float pVolume) override { globalVolume = pVolume; }
    float GlobalVolume() const override { return globalVolume; }
};
