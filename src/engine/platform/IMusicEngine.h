#pragma once

#include <string>

// The interactive music engine: a sound bank by file name and named events.
// Posting is cheap and never blocks on the audio thread.
class IMusicEngine {
public:
    virtual ~IMusicEngine() = default;
    virtual bool LoadBank(const std::string& pBankName) = 0;
    virtual void PostEvent(const std::string& pEventName, int pEmitterId = 0) = 0;
    // Everything the app plays is scaled by this (0..1).
    virtual void SetVolume(float pVolume) = 0;
};
