// The page around the app: starts the module, the sound (on the first touch,
// as browsers ask), the music synthesizer once its soundfont is there, the
// back key, full screen and the offline cache. The module calls back through
// window.tessaryPage (src/platform/web/tessary_web.js).
window.tessaryPage = (function () {
  'use strict';
  var sampleRate = 48000;
  var aheadSeconds = 0.06;
  var page = {marks: {boot: performance.now()}, module: null, audioPeak: 0, audioDry: 0};

  // The build's files by their content-named copies (scripts/web-release.py
  // writes the list into index.html); a bare build folder keeps the plain names.
  page.build = window.tessaryBuild || {id: '', files: {}};
  page.file = function (name) { return page.build.files[name] || name; };

  // Music: what the app sent before the synthesizer was there is applied when it is.
  var synth = null;
  var fontId = 0;
  var kept = {programs: {}, controls: {}, gain: null, reverb: null};
  var left = new Float32Array(0);
  var right = new Float32Array(0);

  function play(kind, a, b, c, d) {
    switch (kind) {
      case 'noteOn': synth.midiNoteOn(a, b, c); break;
      case 'noteOff': synth.midiNoteOff(a, b); break;
      case 'control': synth.midiControl(a, b, c); break;
      case 'program': synth.midiProgramSelect(a, fontId, b, c); break;
      case 'soundOff': synth.midiAllSoundsOff(a); break;
      case 'gain': synth.setGain(a); break;
      case 'reverb': synth.setReverb(a, b, c, d); break;
    }
  }

  // For the browser benchmarks: when each note was asked for, the touch
  // before it, and the audio-clock time its first sample can be heard from
  // (the start of the next block rendered).
  page.notes = [];
  var lastTouch = 0;
  var notedTouch = 0;
  ['pointerdown', 'touchstart'].forEach(function (kind) {
    window.addEventListener(kind, function () { lastTouch = performance.now(); }, true);
  });

  page.synth = function (kind, a, b, c, d) {
    // The first note after a touch is the touched triangle's (the music's own come later).
    if (kind === 'noteOn' && node && lastTouch > notedTouch && page.notes.length < 1000) {
      notedTouch = lastTouch;
      var played = (audio.currentTime - startTime) * audio.sampleRate;
      page.notes.push({touch: lastTouch, asked: performance.now(), now: audio.currentTime,
        plays: startTime + Math.max(posted, played) / audio.sampleRate,
        output: (audio.baseLatency || 0) + (audio.outputLatency || 0)});
    }
    if (kind === 'program') kept.programs[a] = [a, b, c];
    else if (kind === 'control') kept.controls[a + ':' + b] = [a, b, c];
    else if (kind === 'gain') kept.gain = a;
    else if (kind === 'reverb') kept.reverb = [a, b, c, d];
    if (synth) play(kind, a, b, c, d);
  };

  page.renderMusic = function (samples, frames) {
    if (!synth) return false;
    if (left.length !== frames) {
      left = new Float32Array(frames);
      right = new Float32Array(frames);
    }
    var started = performance.now();
    synth.render([left, right]);
    page.musicMs = (page.musicMs || 0) + performance.now() - started;
    page.musicFrames = (page.musicFrames || 0) + frames;
    for (var i = 0; i < frames; ++i) {
      samples[2 * i] = left[i];
      samples[2 * i + 1] = right[i];
    }
    return true;
  };

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = reject;
      document.head.appendChild(script);
    });
  }

  // After the first frame: the drawing never waits for the music.
  function loadMusic() {
    var font = fetch(page.file('music.sf2')).then(function (answer) {
      if (!answer.ok) throw new Error('no soundfont (' + answer.status + ')');
      return answer.arrayBuffer();
    });
    return loadScript(page.file('libfluidsynth.js'))
      .then(function () { return loadScript(page.file('js-synthesizer.min.js')); })
      .then(function () { return JSSynth.waitForReady(); })
      .then(function () { return font; })
      .then(function (bytes) {
        var made = new JSSynth.Synthesizer();
        made.init(sampleRate);
        return made.loadSFont(bytes).then(function (id) {
          fontId = id;
          synth = made;
          if (kept.gain !== null) play('gain', kept.gain);
          if (kept.reverb) play.apply(null, ['reverb'].concat(kept.reverb));
          Object.keys(kept.programs).forEach(function (k) { play.apply(null, ['program'].concat(kept.programs[k])); });
          Object.keys(kept.controls).forEach(function (k) { play.apply(null, ['control'].concat(kept.controls[k])); });
          page.marks.music = performance.now();
        });
      })
      .catch(function (error) { console.error('Tessary: the music stays silent:', error); });
  }

  // Sound: the module renders on the main thread, a little ahead of the worklet.
  var audio = null;
  var node = null;
  var posted = 0;
  var startTime = 0;

  function pumpAudio() {
    if (!node || !page.module) return;
    var played = (audio.currentTime - startTime) * audio.sampleRate;
    if (posted < played) posted = played;
    var wanted = Math.ceil(played + aheadSeconds * audio.sampleRate - posted);
    if (wanted < 128) return;
    wanted = Math.ceil(wanted / 128) * 128;
    var pointer = page.module._tessary_render_audio(wanted);
    var samples = page.module.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + 2 * wanted);
    var block = {left: new Float32Array(wanted), right: new Float32Array(wanted)};
    for (var i = 0; i < wanted; ++i) {
      block.left[i] = samples[2 * i];
      block.right[i] = samples[2 * i + 1];
    }
    for (var j = 0; j < wanted; ++j) page.audioPeak = Math.max(page.audioPeak, Math.abs(block.left[j]));
    node.port.postMessage(block, [block.left.buffer, block.right.buffer]);
    posted += wanted;
  }

  function startAudio() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context({sampleRate: sampleRate, latencyHint: 'interactive'});
    if (audio.state === 'suspended') audio.resume();
    // Plain-HTTP pages have no AudioWorklet: the older processor node plays instead.
    if (!audio.audioWorklet) {
      startProcessorNode();
      return;
    }
    audio.audioWorklet.addModule(page.file('audio-worklet.js')).then(function () {
      node = new AudioWorkletNode(audio, 'tessary-output', {numberOfInputs: 0, outputChannelCount: [2]});
      node.port.onmessage = function (event) { page.audioDry = event.data.dry; };
      node.connect(audio.destination);
      startTime = audio.currentTime;
      posted = 0;
      setInterval(pumpAudio, 10);
      page.marks.audio = performance.now();
    }).catch(function (error) { console.error('Tessary: no sound:', error); });
  }

  function startProcessorNode() {
    var frames = 1024;
    var processor = audio.createScriptProcessor(frames, 0, 2);
    processor.onaudioprocess = function (event) {
      var leftOut = event.outputBuffer.getChannelData(0);
      var rightOut = event.outputBuffer.getChannelData(1);
      if (!page.module) return;
      var pointer = page.module._tessary_render_audio(frames);
      var samples = page.module.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + 2 * frames);
      for (var i = 0; i < frames; ++i) {
        leftOut[i] = samples[2 * i];
        rightOut[i] = samples[2 * i + 1];
      }
    };
    processor.connect(audio.destination);
    page.marks.audio = performance.now();
  }

  // Full screen and landscape where the browser allows it; nothing breaks where it does not.
  function goFullScreen() {
    var root = document.documentElement;
    if (!root.requestFullscreen || document.fullscreenElement || navigator.maxTouchPoints === 0) return;
    if (window.matchMedia('(display-mode: fullscreen)').matches) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {});
  }

  // No music from a hidden page; it comes back with the page.
  document.addEventListener('visibilitychange', function () {
    if (!audio) return;
    if (document.visibilityState === 'hidden') audio.suspend();
    else audio.resume();
  });

  function firstTouch() {
    startAudio();
    goFullScreen();
    ['pointerdown', 'touchstart', 'keydown'].forEach(function (kind) {
      window.removeEventListener(kind, firstTouch, true);
    });
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (kind) {
    window.addEventListener(kind, firstTouch, true);
  });

  // The browser's back is the app's back: one history entry is kept to catch it.
  function trapBack() {
    history.pushState({tessary: true}, '');
    window.addEventListener('popstate', function () {
      if (page.module) page.module._tessary_back();
      history.pushState({tessary: true}, '');
    });
  }

  // A new build is looked for at every start, once the app is up: the
  // browser's own check after a navigation waits for an idle page, which a
  // child's drawing never is. The new build is cached whole by its worker and
  // takes over at the next start.
  // The offline copy is fetched once the app is up: its downloads do not
  // hold back the first frame's.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    page.registration = navigator.serviceWorker.register('sw.js');
    page.registration.catch(function (error) { console.warn('Tessary: no offline copy:', error); });
  }

  function checkForUpdate() {
    if (!page.registration) return;
    page.registration.then(function (registration) {
      return new Promise(function (resolve) { setTimeout(resolve, 1000); }).then(function () { return registration.update(); });
    }).catch(function () { console.warn('Tessary: no check for a new version now (offline?)'); });
  }

  // A worker of another build took over (it installs a build whole before
  // it does): this page's files stay, the next start is the new build, and
  // the parent area offers to restart into it now (tessary_new_version_ready).
  page.newVersionReady = false;
  function watchForNewVersion() {
    if (!('serviceWorker' in navigator) || !page.build.id) return;
    navigator.serviceWorker.addEventListener('message', function (event) {
      if (event.data && event.data.kind === 'build') page.newVersionReady = event.data.build !== page.build.id;
    });
    var tell = function () {
      var worker = navigator.serviceWorker.controller;
      if (worker) worker.postMessage({kind: 'running', build: page.build.id});
    };
    navigator.serviceWorker.addEventListener('controllerchange', tell);
    tell();
  }

  // The parent accepted the new version: the data folder is stored as the
  // page goes (pagehide), and the new build's page comes from its cache.
  page.restart = function () { location.reload(); };

  page.started = function () {
    page.marks.started = performance.now();
    requestAnimationFrame(function () {
      page.marks.firstFrame = performance.now();
      requestAnimationFrame(function () {
        page.marks.interactive = performance.now();
        pumpAudio();
        loadMusic();
        registerWorker();
        checkForUpdate();
        watchForNewVersion();
      });
    });
    trapBack();
  };

  page.storedCount = 0;
  page.stored = function () { page.storedCount += 1; };

  // Deployment settings (server origin, API key): tessary.conf beside the app,
  // in the settings file's own key=value form. It is asked for with the page,
  // while the module downloads (the module's own start comes only once the
  // program and its data are in), and main() waits for it; a missing file
  // leaves the app on the page's own origin.
  page.settings = {text: '', source: new URL('tessary.conf', location.href).href};
  var settingsAnswer = null;
  function fetchSettings() {
    settingsAnswer = fetch('tessary.conf', {cache: 'no-cache'}).then(function (answer) {
      // A static server's HTML answer for an unknown name is no settings file.
      var html = /html/.test(answer.headers.get('Content-Type') || '');
      return answer.ok && !html ? answer.text() : '';
    }).catch(function () { return ''; });
  }
  function loadSettings(module) {
    module.addRunDependency('tessary.conf');
    settingsAnswer.then(function (text) {
      page.settings.text = text;
      module.removeRunDependency('tessary.conf');
    });
  }

  // Replay scripts (README): tessaryPage.replay(text), or ?replay=FILE (a
  // script of this site) at load. A script handed over before the app starts
  // plays from the start; its screenshots and dumps are in the module's
  // /replay folder when replay.ended is set. onReplayResize(width, height), when
  // set, hears the canvas's new size (the tests resize the viewport with it).
  page.replayState = {waiting: null, running: false, ended: false, error: '', files: [], resized: false};
  page.onReplayResize = null;

  page.replay = function (text) {
    var state = page.replayState;
    state.ended = false;
    state.error = '';
    if (page.marks.started) return page.module.ccall('tessary_replay', 'number', ['string'], [text]) === 1;
    state.waiting = text;
    return true;
  };

  page.takeWaitingReplay = function () {
    var text = page.replayState.waiting;
    page.replayState.waiting = null;
    return text;
  };

  page.replayStarted = function () {
    page.replayState.running = true;
    page.replayState.files = [];
  };

  page.replayEnded = function (error) {
    var state = page.replayState;
    if (error) console.error('Tessary: replay: ' + error);
    // The canvas follows the window again.
    if (state.resized) {
      var canvas = document.getElementById('canvas');
      canvas.style.width = '';
      canvas.style.height = '';
      state.resized = false;
      window.dispatchEvent(new Event('resize'));
    }
    var FS = page.module.FS;
    state.files = FS.analyzePath('/replay').exists ? FS.readdir('/replay').filter(function (name) { return name !== '.' && name !== '..'; }) : [];
    state.running = false;
    state.error = error;
    state.ended = true;
  };

  // The canvas takes the size in its pixels at once; the window keeps its own.
  page.replayResize = function (width, height) {
    var canvas = document.getElementById('canvas');
    var ratio = window.devicePixelRatio || 1;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    page.replayState.resized = true;
    if (page.onReplayResize) page.onReplayResize(width, height);
    return true;
  };

  // Only a script of this site: a link must not drive a child's app from elsewhere.
  function fetchReplayOfAddress() {
    var named = new URLSearchParams(location.search).get('replay');
    if (!named) return Promise.resolve();
    var address = new URL(named, location.href);
    if (address.origin !== location.origin) {
      console.error('Tessary: replay: ' + named + ' is not a file of this site');
      return Promise.resolve();
    }
    return fetch(address).then(function (answer) {
      if (!answer.ok) throw new Error(named + ' (' + answer.status + ')');
      return answer.text();
    }).then(page.replay).catch(function (error) {
      console.error('Tessary: replay: cannot read ' + error.message);
    });
  }

  page.boot = function () {
    // Before the module's own handler stores the data folder: a tap on back
    // the app has not handled yet still saves.
    window.addEventListener('pagehide', function () {
      if (page.module && page.marks.started) page.module._tessary_page_hidden();
    });
    // An idle app ticks slowly (src/platform/web/WebApp.cpp): input wakes it before it is handled.
    ['pointerdown', 'pointermove', 'touchstart', 'touchmove', 'keydown', 'wheel', 'input', 'resize', 'focus', 'visibilitychange'].forEach(function (kind) {
      window.addEventListener(kind, function () { if (page.module && page.marks.started) page.module._tessary_wake(); }, true);
    });
    fetchSettings();
    var canvas = document.getElementById('canvas');
    var frameStart = 0;
    page.frameMs = [];
    page.ticks = 0;
    fetchReplayOfAddress().then(function () { return createTessary({
      canvas: canvas,
      locateFile: function (name) { return page.file(name); },
      preRun: [loadSettings],
      // The last frames' durations, for the browser benchmarks.
      preMainLoop: function () { frameStart = performance.now(); },
      postMainLoop: function () {
        page.ticks += 1;
        page.frameMs.push(performance.now() - frameStart);
        if (page.frameMs.length > 240) page.frameMs.shift();
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
    }); }).then(function (module) { page.module = module; });
  };

  return page;
})();
