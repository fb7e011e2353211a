#pragma once

#include "services/music/ISynthesizer.h"

// The synthesizer of the AudioWorklet's scope (FluidSynth in WebAssembly)
// behind the music sequencer, which runs there too: a note is rendered in the
// audio quantum after the one that asked for it. The scope keeps the programs
// and controls it is sent until its soundfont has loaded, and renders silence
// until then.
class WorkletSynthesizer : public ISynthesizer {
public:
    void NoteOn(int pChannel, int pKey, int pVelocity) override;
    void NoteOff(int pChannel, int pKey) override;
    void Control(int pChannel, int pController, int pValue) override;
    void Program(int pChannel, int pBank, int pProgram) override;
    void SoundOff(int pChannel) override;
    void SetGain(float pGain) override;
    void SetReverb(double pRoom, double pDamping, double pWidth, double pLevel) override;
    void Render(float* pOut, int pFrames) override;
};
