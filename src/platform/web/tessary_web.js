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

  // The hidden input element a phone's keyboard types into (WebTextInput).
  $TessaryText: {
    element: null,
    edit: null,
    enter: false,
    field: null,
    kinds: [
      {type: 'text', autocomplete: 'off', autocapitalize: 'sentences'},
      {type: 'email', autocomplete: 'email', autocapitalize: 'none'},
      {type: 'password', autocomplete: 'current-password', autocapitalize: 'none'},
    ],
    Element: function() {
      if (TessaryText.element) return TessaryText.element;
      var input = document.createElement('input');
      input.id = 'tessary-text';
      input.setAttribute('enterkeyhint', 'done');
      input.setAttribute('autocorrect', 'off');
      input.spellcheck = false;
      // Seen by the keyboard, not by the eye; 16px keeps phones from zooming in on it.
      input.style.cssText = 'position:fixed;left:0;top:-100px;width:1px;height:1px;margin:0;padding:0;border:0;' +
        'opacity:0;color:transparent;background:transparent;caret-color:transparent;font-size:16px;z-index:1';
      input.addEventListener('input', function() { TessaryText.edit = input.value; });
      input.addEventListener('compositionend', function() { TessaryText.edit = input.value; });
      input.addEventListener('beforeinput', function(event) {
        if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
          event.preventDefault();
          TessaryText.enter = true;
        }
      });
      // The app's own key handling (on the window) must not see the typing twice; Escape stays the app's back.
      ['keydown', 'keypress', 'keyup'].forEach(function(kind) {
        input.addEventListener(kind, function(event) {
          if (event.key === 'Escape') return;
          event.stopPropagation();
          if (kind === 'keydown' && event.key === 'Enter' && !event.isComposing) {
            event.preventDefault();
            TessaryText.enter = true;
          }
        });
      });
      if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', TessaryText.Place);
        window.visualViewport.addEventListener('scroll', TessaryText.Place);
      }
      window.addEventListener('resize', TessaryText.Place);
      document.body.appendChild(input);
      TessaryText.element = input;
      return input;
    },
    // Over the field, with the canvas lifted as far as the keyboard covers the field.
    Place: function() {
      var field = TessaryText.field;
      var input = TessaryText.element;
      var canvas = Module['canvas'];
      if (!field || !input || !canvas) return;
      var box = canvas.getBoundingClientRect();
      var scale = canvas.clientWidth / canvas.width;
      var top = box.top - TessaryText.lift + (canvas.height - field.y - field.height) * scale;
      var height = field.height * scale;
      var viewport = window.visualViewport;
      var visibleBottom = viewport ? viewport.offsetTop + viewport.height : window.innerHeight;
      var lift = Math.max(0, Math.min(top, top + height + 8 - visibleBottom));
      if (window.scrollY) window.scrollTo(0, 0);
      TessaryText.lift = lift;
      canvas.style.transform = lift ? 'translateY(' + -lift + 'px)' : '';
      input.style.left = box.left + field.x * scale + 'px';
      input.style.top = top - lift + 'px';
      input.style.width = field.width * scale + 'px';
      input.style.height = height + 'px';
    },
    lift: 0,
  },

  tessary_text_start__deps: ['$TessaryText'],
  tessary_text_start: function(kind, text, x, y, width, height) {
    var input = TessaryText.Element();
    var shape = TessaryText.kinds[kind] || TessaryText.kinds[0];
    var value = UTF8ToString(text);
    if (input.type !== shape.type) input.type = shape.type;
    input.setAttribute('autocomplete', shape.autocomplete);
    input.setAttribute('autocapitalize', shape.autocapitalize);
    if (document.activeElement !== input || input.value !== value) input.value = value;
    TessaryText.field = {x: x, y: y, width: width, height: height};
    TessaryText.edit = null;
    TessaryText.enter = false;
    TessaryText.Place();
    input.focus({preventScroll: true});
  },

  tessary_text_stop__deps: ['$TessaryText'],
  tessary_text_stop: function() {
    var input = TessaryText.element;
    TessaryText.field = null;
    TessaryText.lift = 0;
    if (Module['canvas']) Module['canvas'].style.transform = '';
    if (!input) return;
    input.blur();
    input.value = '';
    input.style.top = '-100px';
  },

  tessary_text_take_edit__deps: ['$TessaryText'],
  tessary_text_take_edit: function() {
    var edit = TessaryText.edit;
    TessaryText.edit = null;
    return edit === null ? 0 : allocateUTF8(edit);
  },

  tessary_text_take_enter__deps: ['$TessaryText'],
  tessary_text_take_enter: function() {
    var enter = TessaryText.enter;
    TessaryText.enter = false;
    return enter ? 1 : 0;
  },

  tessary_text_show__deps: ['$TessaryText'],
  tessary_text_show: function(text) {
    if (TessaryText.element) TessaryText.element.value = UTF8ToString(text);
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
