#pragma once

// The audio thread's side of the music (tessary_worklet.js): the page's
// synthesizer (FluidSynth in WebAssembly), loaded beside this module in the
// AudioWorklet (web/audio-worklet.js).
extern "C" {
void tessary_worklet_note_on(int pChannel, int pKey, int pVelocity);
void tessary_worklet_note_off(int pChannel, int pKey);
void tessary_worklet_control(int pChannel, int pController, int pValue);
void tessary_worklet_program(int pChannel, int pBank, int pProgram);
void tessary_worklet_sound_off(int pChannel);
void tessary_worklet_gain(float pGain);
void tessary_worklet_reverb(double pRoom, double pDamping, double pWidth, double pLevel);
// pOut: pFrames stereo frames, interleaved; zeros while the soundfont loads.
void tessary_worklet_render(float* pOut, int pFrames);
}
