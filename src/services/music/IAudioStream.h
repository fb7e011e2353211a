#pragma once

// Something the audio output mixes: it adds pFrames stereo frames
// (interleaved) to the buffer, on the audio thread, without blocking.
class IAudioStream {
public:
    virtual ~IAudioStream() = default;
    virtual void MixInto(float* pOut, int pFrames) = 0;
};
