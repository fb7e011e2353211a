#pragma once

// The MIDI synthesizer the music sequencer drives. Every call comes from the
// one thread that renders; none may block.
class ISynthesizer {
public:
    virtual ~ISynthesizer() = default;
    virtual void NoteOn(int pChannel, int pKey, int pVelocity) = 0;
    virtual void NoteOff(int pChannel, int pKey) = 0;
    virtual void Control(int pChannel, int pController, int pValue) = 0;
    virtual void Program(int pChannel, int pBank, int pProgram) = 0;
    // Silences a channel at once, release tails included.
    virtual void SoundOff(int pChannel) = 0;
    virtual void SetGain(float pGain) = 0;
    virtual void SetReverb(double pRoom, double pDamping, double pWidth, double pLevel) = 0;
    // Writes pFrames stereo frames, interleaved left and right.
    virtual void Render(float* pOut, int pFrames) = 0;
};
