// The page around the app: starts the module, the sound (its worklet, where
// the music plays, loaded after the first frame and heard from the first
// touch, as browsers ask), the back key, full screen and the offline cache.
// The module calls back through window.tessaryPage (src/platform/web/tessary_web.js).
window.tessaryPage = (function () {
  'use strict';
  var sampleRate = 48000;
  var aheadSeconds = 0.06;
  var page = {marks: {boot: performance.now()}, module: null, audioPeak: 0, audioDry: 0};

  // The build's files by their content-named copies (scripts/web-release.py
  // writes the list into index.html); a bare build folder keeps the plain names.
  page.build = window.tessaryBuild || {id: '', files: {}};
  page.file = function (name) { return page.build.files[name] || name; };

  // For the browser benchmarks: each touch (its press or release: a tap
  // paints when the finger lifts), the app's first music event after it (when
  // it was asked for and the audio clock then), and the audio-clock time its
  // first note starts (the worklet tells).
  page.notes = [];
  var lastTouch = 0;
  var notedTouch = 0;
  ['pointerdown', 'touchstart', 'touchend', 'mouseup'].forEach(function (kind) {
    window.addEventListener(kind, function () { lastTouch = performance.now(); }, true);
  });

  // The app's music (src/platform/web/WebMusicEngine.cpp) goes to the audio
  // thread; what it sends before the worklet is there waits for it (a page
  // with no sound at all keeps only the first events).
  var audio = null;
  var node = null;
  var waiting = [];
  var waitingEvents = 512;
  page.music = function (message) {
    if (message.kind === 'event' && node && lastTouch > notedTouch && page.notes.length < 1000) {
      notedTouch = lastTouch;
      page.notes.push({touch: lastTouch, asked: performance.now(), now: audio.currentTime, plays: null,
        output: (audio.baseLatency || 0) + (audio.outputLatency || 0)});
      message.probe = page.notes.length;
    }
    if (node) node.port.postMessage(message);
    else if (message.kind !== 'event' || waiting.length < waitingEvents) waiting.push(message);
  };

  function heard(message) {
    if (message.kind === 'heard') page.notes[message.probe - 1].plays = message.plays;
    else if (message.kind === 'level') {
      page.audioDry = message.dry;
      page.audioPeak = message.peak;
    } else if (message.kind === 'music') page.marks.music = performance.now();
    else if (message.kind === 'error') console.error('Tessary: the music stays silent: ' + message.text);
  }

  // The one place the soundfont comes from.
  function fetchSoundfont() {
    return fetch(page.file('music.sf2')).then(function (answer) {
      if (!answer.ok) throw new Error('no soundfont (' + answer.status + ')');
      return answer.arrayBuffer();
    });
  }

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = reject;
      document.head.appendChild(script);
    });
  }

  // The worklet (or the main thread's stand-in) is there: what waited goes, then the soundfont.
  function soundReady(made) {
    node = made;
    waiting.forEach(function (message) { node.port.postMessage(message); });
    waiting = [];
    fetchSoundfont().then(function (bytes) {
      node.port.postMessage({kind: 'font', bytes: bytes}, [bytes]);
    }).catch(function (error) { console.error('Tessary: the music stays silent:', error); });
    markAudio();
  }

  // The sound is started once the context runs (the first touch, as browsers
  // ask); the clips flow from then on.
  function markAudio() {
    if (!node || audio.state !== 'running' || page.marks.audio) return;
    page.marks.audio = performance.now();
    if (!audio.audioWorklet) return;
    startTime = audio.currentTime;
    posted = 0;
    setInterval(pumpAudio, 10);
  }

  // The clips: the module mixes them on the main thread, a little ahead of
  // the worklet; the blocks that carry sound go, each with the audio frame it
  // starts at.
  var posted = 0;
  var startTime = 0;

  function pumpAudio() {
    if (!node || !page.module) return;
    var played = (audio.currentTime - startTime) * audio.sampleRate;
    if (posted < played) posted = Math.ceil(played);
    var wanted = Math.ceil(played + aheadSeconds * audio.sampleRate - posted);
    if (wanted < 128) return;
    wanted = Math.ceil(wanted / 128) * 128;
    var pointer = page.module._tessary_render_audio(wanted);
    var samples = page.module.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + 2 * wanted);
    var at = Math.round(startTime * audio.sampleRate) + posted;
    posted += wanted;
    if (!samples.some(function (sample) { return sample !== 0; })) return;
    var block = {left: new Float32Array(wanted), right: new Float32Array(wanted), at: at};
    for (var i = 0; i < wanted; ++i) {
      block.left[i] = samples[2 * i];
      block.right[i] = samples[2 * i + 1];
    }
    node.port.postMessage(block, [block.left.buffer, block.right.buffer]);
  }

  // Made once the first frame is up: the worklet and the soundfont load
  // while the context waits, suspended, for the first touch.
  function startAudio() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context({sampleRate: sampleRate, latencyHint: 'interactive'});
    audio.onstatechange = markAudio;
    // Plain-HTTP pages have no AudioWorklet: the older processor node plays instead.
    if (!audio.audioWorklet) {
      startProcessorNode();
      return;
    }
    audio.audioWorklet.addModule(page.file('libfluidsynth.js'))
      .then(function () { return audio.audioWorklet.addModule(page.file('js-synthesizer.worklet.min.js')); })
      .then(function () { return audio.audioWorklet.addModule(page.file('audio-worklet.js')); })
      .then(function () {
        var made = new AudioWorkletNode(audio, 'tessary-output', {numberOfInputs: 0, outputChannelCount: [2]});
        made.port.onmessage = function (event) { heard(event.data); };
        made.connect(audio.destination);
        soundReady(made);
      }).catch(function (error) { console.error('Tessary: no sound:', error); });
  }

  // The worklet's sound on the main thread, in bigger buffers.
  function startProcessorNode() {
    var frames = 1024;
    loadScript(page.file('libfluidsynth.js'))
      .then(function () { return loadScript(page.file('js-synthesizer.min.js')); })
      .then(function () { return loadScript(page.file('audio-worklet.js')); })
      .then(function () {
        var sound = new TessarySound(audio.sampleRate, heard);
        var processor = audio.createScriptProcessor(frames, 0, 2);
        processor.onaudioprocess = function (event) {
          var leftOut = event.outputBuffer.getChannelData(0);
          var rightOut = event.outputBuffer.getChannelData(1);
          sound.render(leftOut, rightOut, event.playbackTime);
          if (!page.module) return;
          var pointer = page.module._tessary_render_audio(frames);
          var samples = page.module.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + 2 * frames);
          for (var i = 0; i < frames; ++i) {
            leftOut[i] += samples[2 * i];
            rightOut[i] += samples[2 * i + 1];
          }
        };
        processor.connect(audio.destination);
        node = {port: {postMessage: function (message) { sound.take(message); }}};
        waiting.forEach(function (message) { sound.take(message); });
        waiting = [];
        fetchSoundfont().then(function (bytes) { sound.take({kind: 'font', bytes: bytes}); })
          .catch(function (error) { console.error('Tessary: the music stays silent:', error); });
        markAudio();
      }).catch(function (error) { console.error('Tessary: no sound:', error); });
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
    if (audio && audio.state === 'suspended') audio.resume();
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

  // The offline copy is fetched once the app is up: its downloads do not
  // hold back the first frame's.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    page.registration = navigator.serviceWorker.register('sw.js');
    page.registration.catch(function (error) { console.warn('Tessary: no offline copy:', error); });
  }

  // A new build is looked for at every start, once the app is up: the
  // browser's own check after a navigation waits for an idle page, which a
  // child's drawing never is. The new build is cached whole by its worker and
  // takes over at the next start.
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
        startAudio();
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
    // A press or a release is handled at once, in a frame of its own (a tap
    // paints on its release): once the module's own listeners (on the canvas
    // and the document) have queued it, as the event reaches the window.
    ['touchstart', 'touchend', 'touchcancel', 'mousedown', 'mouseup'].forEach(function (kind) {
      window.addEventListener(kind, function () { if (page.module && page.marks.started) page.module._tessary_pointer_now(); });
    });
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
