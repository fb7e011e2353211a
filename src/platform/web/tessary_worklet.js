// The synthesizer of the AudioWorklet's scope, for the music module that
// runs there (WorkletSynthesizer); web/audio-worklet.js defines tessarySynth.
mergeInto(LibraryManager.library, {
  tessary_worklet_note_on: function(channel, key, velocity) { tessarySynth.noteOn(channel, key, velocity); },
  tessary_worklet_note_off: function(channel, key) { tessarySynth.play('noteOff', [channel, key]); },
  tessary_worklet_control: function(channel, controller, value) { tessarySynth.play('control', [channel, controller, value]); },
  tessary_worklet_program: function(channel, bank, program) { tessarySynth.play('program', [channel, bank, program]); },
  tessary_worklet_sound_off: function(channel) { tessarySynth.play('soundOff', [channel]); },
  tessary_worklet_gain: function(gain) { tessarySynth.play('gain', [gain]); },
  tessary_worklet_reverb: function(room, damping, width, level) { tessarySynth.play('reverb', [room, damping, width, level]); },
  tessary_worklet_render: function(out, frames) {
    tessarySynth.render(HEAPF32.subarray(out >> 2, (out >> 2) + 2 * frames), frames);
  },
});
