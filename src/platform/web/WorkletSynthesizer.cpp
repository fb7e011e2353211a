/*
 * Forwards each call of the music sequencer, arguments unchanged, to the synthesizer in the audio
 * thread's scope. It keeps no state and the calls carry no handle, so two instances would drive
 * the same channels, gain and reverb.
 */
#include "platform/web/WorkletSynthesizer.h"

#include "platform/web/WorkletCalls.h"

void WorkletSynthesizer::NoteOn(int pChannel, int pKey, int pVelocity) { tessary_worklet_note_on(pChannel, pKey, pVelocity); }

void WorkletSynthesizer::NoteOff(int pChannel, int pKey) { tessary_worklet_note_off(pChannel, pKey); }

void WorkletSynthesizer::Control(int pChannel, int pController, int pValue) {
    tessary_worklet_control(pChannel, pController, pValue);
}

void WorkletSynthesizer::Program(int pChannel, int pBank, int pProgram) { tessary_worklet_program(pChannel, pBank, pProgram); }

void WorkletSynthesizer::SoundOff(int pChannel) { tessary_worklet_sound_off(pChannel); }

void WorkletSynthesizer::SetGain(float pGain) { tessary_worklet_gain(pGain); }

void WorkletSynthesizer::SetReverb(double pRoom, double pDamping, double pWidth, double pLevel) {
    tessary_worklet_reverb(pRoom, pDamping, pWidth, pLevel);
}

// pOut needs room for 2 * pFrames floats: 64 frames fill 128.
void WorkletSynthesizer::Render(float* pOut, int pFrames) { tessary_worklet_render(pOut, pFrames); }
