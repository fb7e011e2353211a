/*
 * Forwards each call with its arguments unchanged to the matching tessary_synth function. No
 * object identity is passed along, so separate instances would drive the same synthesizer.
 */
#include "platform/web/JsSynthesizer.h"

#include "platform/web/WebCalls.h"

void JsSynthesizer::NoteOn(int pChannel, int pKey, int pVelocity) { tessary_synth_note_on(pChannel, pKey, pVelocity); }

void JsSynthesizer::NoteOff(int pChannel, int pKey) { tessary_synth_note_off(pChannel, pKey); }

void JsSynthesizer::Control(int pChannel, int pController, int pValue) { tessary_synth_control(pChannel, pController, pValue); }

void JsSynthesizer::Program(int pChannel, int pBank, int pProgram) { tessary_synth_program(pChannel, pBank, pProgram); }

void JsSynthesizer::SoundOff(int pChannel) { tessary_synth_sound_off(pChannel); }

void JsSynthesizer::SetGain(float pGain) { tessary_synth_gain(pGain); }

void JsSynthesizer::SetReverb(double pRoom, double pDamping, double pWidth, double pLevel) {
    tessary_synth_reverb(pRoom, pDamping, pWidth, pLevel);
}

// The caller's buffer is handed over directly, so it must have room for everything rendered for
// pFrames.
void JsSynthesizer::Render(float* pOut, int pFrames) { tessary_synth_render(pOut, pFrames); }
