// The page's sound in the audio thread. The app's music plays here: its
// sequencer (the module built into this same file, createTessaryAudio) and
// the synthesizer (libfluidsynth and js-synthesizer's worklet script, loaded
// before this file) render each quantum, so a note asked for is heard in the
// next one. The clips come from the page, rendered a little ahead in blocks
// that each start at an audio frame (only those that carry sound); how many
// quanta late such blocks came in all, and the loudest sample, are told to
// the page about twice a second (the browser tests and benchmarks read them). Without an
// AudioWorklet the page runs the same sound on its main thread (TessarySound).
var tessarySynth = (function () {
  'use strict';
  var scope = typeof AudioWorkletGlobalScope !== 'undefined' ? AudioWorkletGlobalScope : globalThis;
  var synth = null;
  var fontId = 0;
  // What the sequencer sent before the soundfont was there is applied when it is.
  var kept = {programs: {}, controls: {}, gain: null, reverb: null};
  var left = new Float32Array(0);
  var right = new Float32Array(0);
  var self = {rendered: 0, firstNote: -1};

  function apply(kind, args) {
    switch (kind) {
      case 'noteOn': synth.midiNoteOn(args[0], args[1], args[2]); break;
      case 'noteOff': synth.midiNoteOff(args[0], args[1]); break;
      case 'control': synth.midiControl(args[0], args[1], args[2]); break;
      case 'program': synth.midiProgramSelect(args[0], fontId, args[1], args[2]); break;
      case 'soundOff': synth.midiAllSoundsOff(args[0]); break;
      case 'gain': synth.setGain(args[0]); break;
      case 'reverb': synth.setReverb(args[0], args[1], args[2], args[3]); break;
    }
  }

  self.play = function (kind, args) {
    if (kind === 'program') kept.programs[args[0]] = args;
    else if (kind === 'control') kept.controls[args[0] + ':' + args[1]] = args;
    else if (kind === 'gain') kept.gain = args;
    else if (kind === 'reverb') kept.reverb = args;
    if (synth) apply(kind, args);
  };

  // The frame of the quantum where its first note starts, for the note probe.
  self.noteOn = function (channel, key, velocity) {
    if (self.firstNote < 0) self.firstNote = self.rendered;
    self.play('noteOn', [channel, key, velocity]);
  };

  self.startQuantum = function () {
    self.rendered = 0;
    self.firstNote = -1;
  };

  // samples: frames stereo frames, interleaved.
  self.render = function (samples, frames) {
    self.rendered += frames;
    if (!synth) {
      samples.fill(0);
      return;
    }
    if (left.length !== frames) {
      left = new Float32Array(frames);
      right = new Float32Array(frames);
    }
    synth.render([left, right]);
    for (var i = 0; i < frames; ++i) {
      samples[2 * i] = left[i];
      samples[2 * i + 1] = right[i];
    }
  };

  self.load = function (bytes, rate) {
    var JSSynth = scope.JSSynth;
    return JSSynth.Synthesizer.waitForWasmInitialized().then(function () {
      var made = new JSSynth.Synthesizer();
      made.init(rate);
      return made.loadSFont(bytes).then(function (id) {
        fontId = id;
        synth = made;
        if (kept.gain) apply('gain', kept.gain);
        if (kept.reverb) apply('reverb', kept.reverb);
        Object.keys(kept.programs).forEach(function (k) { apply('program', kept.programs[k]); });
        Object.keys(kept.controls).forEach(function (k) { apply('control', kept.controls[k]); });
      });
    });
  };

  return self;
})();

// The sound of one output, fed by the page's messages; tell(message) answers it.
function TessarySound(rate, tell) {
  this.rate = rate;
  this.tell = tell;
  this.music = null;
  this.waiting = [];
  this.blocks = [];
  this.offset = 0;
  this.dry = 0;
  this.peak = 0;
  this.told = {dry: 0, peak: 0};
  this.quanta = 0;
  this.probe = null;
  var sound = this;
  createTessaryAudio({
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  }).then(function (module) {
    module._tessary_audio_start(rate);
    sound.music = module;
    sound.waiting.forEach(function (message) { sound.take(message); });
    sound.waiting = [];
  }).catch(function (error) { tell({kind: 'error', text: 'the music module did not start: ' + error}); });
}

TessarySound.prototype.take = function (message) {
  var sound = this;
  if (message.left) {
    this.blocks.push(message);
    return;
  }
  if (message.kind === 'font') {
    tessarySynth.load(message.bytes, this.rate).then(function () { sound.tell({kind: 'music'}); },
      function (error) { sound.tell({kind: 'error', text: 'the soundfont did not load: ' + error}); });
    return;
  }
  if (!this.music) {
    this.waiting.push(message);
    return;
  }
  var call = this.music.ccall;
  switch (message.kind) {
    case 'bank': call('tessary_audio_bank', 'number', ['string', 'string'], [message.name, message.text]); break;
    case 'select': call('tessary_audio_select_bank', 'number', ['string'], [message.name]); break;
    case 'event':
      call('tessary_audio_event', null, ['string'], [message.name]);
      if (message.probe) this.probe = message.probe;
      break;
    case 'volume': this.music._tessary_audio_volume(message.volume); break;
  }
};

// now: the audio clock at the quantum's start.
TessarySound.prototype.render = function (left, right, now) {
  var frames = left.length;
  if (this.music) {
    tessarySynth.startQuantum();
    var pointer = this.music._tessary_audio_render(frames);
    var samples = this.music.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + 2 * frames);
    for (var i = 0; i < frames; ++i) {
      left[i] = samples[2 * i];
      right[i] = samples[2 * i + 1];
    }
    if (this.probe && tessarySynth.firstNote >= 0) {
      this.tell({kind: 'heard', probe: this.probe, plays: now + tessarySynth.firstNote / this.rate});
      this.probe = null;
    }
  } else {
    left.fill(0);
    right.fill(0);
  }
  this.addClips(left, right, Math.round(now * this.rate));
  for (var j = 0; j < frames; ++j) this.peak = Math.max(this.peak, Math.abs(left[j]));
  if (++this.quanta % 192 === 0 && (this.dry !== this.told.dry || this.peak !== this.told.peak)) {
    this.told = {dry: this.dry, peak: this.peak};
    this.tell({kind: 'level', dry: this.dry, peak: this.peak});
  }
};

// frame: the audio frame the quantum starts at. A block that comes late plays from now on.
TessarySound.prototype.addClips = function (left, right, frame) {
  var end = frame + left.length;
  while (this.blocks.length > 0) {
    var block = this.blocks[0];
    var start = block.at + this.offset;
    if (start < frame) {
      this.dry += Math.ceil((frame - start) / left.length);
      block.at += frame - start;
      start = frame;
    }
    if (start >= end) return;
    var count = Math.min(end - start, block.left.length - this.offset);
    for (var i = 0; i < count; ++i) {
      left[start - frame + i] += block.left[this.offset + i];
      right[start - frame + i] += block.right[this.offset + i];
    }
    this.offset += count;
    if (this.offset < block.left.length) return;
    this.blocks.shift();
    this.offset = 0;
  }
};

if (typeof registerProcessor === 'function') {
  registerProcessor('tessary-output', class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.sound = new TessarySound(sampleRate, (message) => this.port.postMessage(message));
      this.port.onmessage = (event) => {
        try {
          this.sound.take(event.data);
        } catch (error) {
          this.port.postMessage({kind: 'error', text: String(error)});
        }
      };
    }

    process(inputs, outputs) {
      this.sound.render(outputs[0][0], outputs[0][1], currentTime);
      return true;
    }
  });
}
