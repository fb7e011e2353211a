// The page side of the browser backend: stored data (IndexedDB), music
// (js-synthesizer), sound output (an AudioWorklet), downloads and links.
// The page (web/index.html) provides window.tessaryPage with the parts that
// live outside the module: the synthesizer and the audio context.
mergeInto(LibraryManager.library, {
  $TessaryData: {
    dirty: false,
    busy: false,
    failures: 0,
    // Writes the data folder to IndexedDB; a write during a flush flushes again after it.
    Flush: function() {
      if (TessaryData.busy) { TessaryData.dirty = true; return; }
      TessaryData.busy = true;
      TessaryData.dirty = false;
      FS.syncfs(false, function(error) {
        TessaryData.busy = false;
        if (!error) {
          TessaryData.failures = 0;
          if (window.tessaryPage) window.tessaryPage.stored();
        } else if (++TessaryData.failures < 3) {
          // A file saved atomically (renamed or removed) while the flush ran
          // fails it: the next flush sees the files as they are now.
          TessaryData.dirty = true;
        } else {
          TessaryData.failures = 0;
          console.error('Tessary: the drawings could not be stored in the browser', error);
        }
        if (TessaryData.dirty) TessaryData.Flush();
      });
    },
  },

  // SDL's browser code calls the last two without declaring them.
  tessary_mount_data__deps: ['$TessaryData', '$autoResumeAudioContext', '$dynCall'],
  tessary_mount_data: function(folder, ready) {
    var path = UTF8ToString(folder);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    // Every file closed after writing below the folder is a save: flush it.
    var close = FS.close;
    FS.close = function(stream) {
      var written = stream.path && stream.path.indexOf(path + '/') === 0 && (stream.flags & 3) !== 0;
      var result = close.apply(this, arguments);
      if (written) setTimeout(TessaryData.Flush, 0);
      return result;
    };
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') TessaryData.Flush();
    });
    window.addEventListener('pagehide', function() { TessaryData.Flush(); });
    FS.syncfs(true, function(error) {
      if (error) console.error('Tessary: the stored drawings could not be read', error);
      {{{ makeDynCall('v', 'ready') }}}();
    });
  },

  tessary_flush_data__deps: ['$TessaryData'],
  tessary_flush_data: function() { TessaryData.Flush(); },

  tessary_language: function() {
    return allocateUTF8((navigator.language || 'en').replace('-', '_'));
  },

  tessary_online: function() { return navigator.onLine ? 1 : 0; },

  // The deployment settings the page fetched before main() (web/page.js), and
  // where from; the page's origin stands in for a server origin they lack.
  tessary_settings_text: function() {
    var settings = window.tessaryPage && window.tessaryPage.settings;
    return allocateUTF8(settings ? settings.text : '');
  },
  tessary_settings_source: function() {
    var settings = window.tessaryPage && window.tessaryPage.settings;
    return allocateUTF8(settings ? settings.source : 'tessary.conf');
  },
  tessary_page_origin: function() {
    return allocateUTF8(/^https?:$/.test(location.protocol) ? location.origin : '');
  },

  tessary_open_url: function(url) {
    // With noopener the browser returns no window, opened or not.
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
  },

  tessary_offer_download: function(path, name) {
    var bytes = FS.readFile(UTF8ToString(path));
    var file = new File([bytes], UTF8ToString(name), {type: 'image/jpeg'});
    if (navigator.canShare && navigator.canShare({files: [file]}) && navigator.share) {
      navigator.share({files: [file]}).catch(function() {});
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  },

  tessary_synth_note_on: function(channel, key, velocity) { window.tessaryPage.synth('noteOn', channel, key, velocity); },
  tessary_synth_note_off: function(channel, key) { window.tessaryPage.synth('noteOff', channel, key); },
  tessary_synth_control: function(channel, controller, value) { window.tessaryPage.synth('control', channel, controller, value); },
  tessary_synth_program: function(channel, bank, program) { window.tessaryPage.synth('program', channel, bank, program); },
  tessary_synth_sound_off: function(channel) { window.tessaryPage.synth('soundOff', channel); },
  tessary_synth_gain: function(gain) { window.tessaryPage.synth('gain', gain); },
  tessary_synth_reverb: function(room, damping, width, level) { window.tessaryPage.synth('reverb', room, damping, width, level); },
  // pOut: pFrames stereo frames, interleaved; zeros while the soundfont loads.
  tessary_synth_render: function(out, frames) {
    var samples = HEAPF32.subarray(out >> 2, (out >> 2) + 2 * frames);
    if (!window.tessaryPage.renderMusic(samples, frames)) samples.fill(0);
  },

  // Replays (web/page.js keeps the script handed over before the start).
  tessary_replay_waiting: function() {
    var page = window.tessaryPage;
    var text = page && page.takeWaitingReplay ? page.takeWaitingReplay() : null;
    return text === null ? 0 : allocateUTF8(text);
  },
  tessary_replay_started: function() { if (window.tessaryPage) window.tessaryPage.replayStarted(); },
  tessary_replay_ended: function(error) { if (window.tessaryPage) window.tessaryPage.replayEnded(UTF8ToString(error)); },
  tessary_replay_resize: function(width, height) {
    return window.tessaryPage && window.tessaryPage.replayResize(width, height) ? 1 : 0;
  },
});
