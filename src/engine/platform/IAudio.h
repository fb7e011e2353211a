#pragma once

#include <string>

#include "engine/Vector.h"

// Recorded clips and the global volume.
class IAudio {
public:
    virtual ~IAudio() = default;
    // Length in seconds of a clip by resource name; negative when it cannot be loaded.
    virtual float ClipLength(const std::string& pClipName) = 0;
    virtual bool PlayClip(const std::string& pClipName, float pVolume, bool pPositioned, Vector3 pPosition) = 0;
    virtual void SetGlobalVolume(float pVolume) = 0;
    virtual float GlobalVolume() const = 0;
};
