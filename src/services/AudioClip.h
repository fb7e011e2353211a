#pragma once

#include <string>

// A recorded sound clip known to the audio service: its resource name and
// its length. Clips load synchronously, so a clip that exists is ready.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string pName, float pLength) : name(std::move(pName)), length(pLength) {}

    const std::string& Name() const { return name; }
    float Length() const { return length; }
    bool IsReady() const { return !name.empty() && length >= 0.0f; }

private:
    std::string name;
    float length = -1.0f;
};
