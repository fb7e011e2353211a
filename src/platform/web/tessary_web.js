// The page side of the browser backend: stored data (IndexedDB), music
// and sound output (an AudioWorklet), downloads and links. The page
// (web/page.js) provides window.tessaryPage with the parts that live outside
// the module: the audio context and its worklet, where the music plays.
mergeInto(LibraryManager.library, {
  $TessaryData__deps: ['$TessaryJournal'],
  $TessaryData: {
    dirty: false,
    busy: false,
    failures: 0,
    // Writes the data folder to IndexedDB; a write during a flush flushes again after it.
    Flush: function() {
      if (TessaryData.busy) { TessaryData.dirty = true; return; }
      TessaryData.busy = true;
      TessaryData.dirty = false;
      var journaled = TessaryJournal.seq;
      FS.syncfs(false, function(error) {
        TessaryData.busy = false;
        if (!error) {
          TessaryData.failures = 0;
          TessaryJournal.Stored(journaled);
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

  // IndexedDB takes a few hundred milliseconds to store a save, and a tab
  // closed meanwhile loses it: every file saved in the data folder is first
  // copied to localStorage, which writes at once, and dropped from there once
  // IndexedDB has it. The next start puts back what IndexedDB missed.
  $TessaryJournal: {
    key: '',
    entries: {},
    seq: 0,
    pending: {},
    warned: false,
    Open: function(folder) {
      TessaryJournal.key = 'tessary-journal:' + folder;
      try {
        TessaryJournal.entries = JSON.parse(localStorage.getItem(TessaryJournal.key) || '{}') || {};
      } catch (error) {
        console.error('Tessary: the save journal cannot be read; it is left out', error);
        TessaryJournal.entries = {};
      }
      Object.keys(TessaryJournal.entries).forEach(function(path) {
        TessaryJournal.seq = Math.max(TessaryJournal.seq, TessaryJournal.entries[path].seq || 0);
      });
    },
    Write: function() {
      try {
        if (Object.keys(TessaryJournal.entries).length === 0) localStorage.removeItem(TessaryJournal.key);
        else localStorage.setItem(TessaryJournal.key, JSON.stringify(TessaryJournal.entries));
      } catch (error) {
        // Full or refused: the save still goes to IndexedDB, as without the journal.
        if (!TessaryJournal.warned) console.error('Tessary: the save journal cannot be written', error);
        TessaryJournal.warned = true;
      }
    },
    Encode: function(bytes) {
      var text = '';
      for (var at = 0; at < bytes.length; at += 32768) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 32768));
      return btoa(text);
    },
    Decode: function(text) {
      var binary = atob(text);
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      return bytes;
    },
    // A file written or renamed into place, or removed: noted once the app's
    // call is over (a save writes a temporary file, then renames it).
    Changed: function(path) {
      if (Object.keys(TessaryJournal.pending).length === 0) queueMicrotask(TessaryJournal.Note);
      TessaryJournal.pending[path] = true;
    },
    Note: function() {
      var paths = Object.keys(TessaryJournal.pending);
      TessaryJournal.pending = {};
      paths.forEach(function(path) {
        var entry = {seq: ++TessaryJournal.seq, data: null};
        try {
          if (FS.analyzePath(path).exists) entry.data = TessaryJournal.Encode(FS.readFile(path));
        } catch (error) {
          console.error('Tessary: the save journal cannot read ' + path, error);
          return;
        }
        TessaryJournal.entries[path] = entry;
      });
      if (paths.length) TessaryJournal.Write();
    },
    // IndexedDB holds everything noted up to pSeq.
    Stored: function(seq) {
      var before = Object.keys(TessaryJournal.entries).length;
      Object.keys(TessaryJournal.entries).forEach(function(path) {
        if (TessaryJournal.entries[path].seq <= seq) delete TessaryJournal.entries[path];
      });
      if (Object.keys(TessaryJournal.entries).length !== before) TessaryJournal.Write();
    },
    // At the start, after IndexedDB's files: what it missed. The number of files put back.
    Replay: function() {
      var paths = Object.keys(TessaryJournal.entries);
      paths.forEach(function(path) {
        var entry = TessaryJournal.entries[path];
        try {
          if (entry.data === null) {
            if (FS.analyzePath(path).exists) FS.unlink(path);
          } else {
            FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            FS.writeFile(path, TessaryJournal.Decode(entry.data));
          }
        } catch (error) {
          console.error('Tessary: the save journal cannot put back ' + path, error);
        }
      });
      return paths.length;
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
  tessary_mount_data__deps: ['$TessaryData', '$TessaryJournal', '$autoResumeAudioContext', '$dynCall'],
  tessary_mount_data: function(folder, ready) {
    var path = UTF8ToString(folder);
    var inside = function(name) { return typeof name === 'string' && name.indexOf(path + '/') === 0; };
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    TessaryJournal.Open(path);
    // Installed once IndexedDB's files and the journal's are in: their own writes are no saves.
    var watchSaves = function() {
      // Every file closed after writing below the folder is a save: journal and flush it.
      var close = FS.close;
      FS.close = function(stream) {
        var written = inside(stream.path) && (stream.flags & 3) !== 0;
        var result = close.apply(this, arguments);
        if (written) {
          TessaryJournal.Changed(stream.path);
          setTimeout(TessaryData.Flush, 0);
        }
        return result;
      };
      var rename = FS.rename;
      FS.rename = function(from, to) {
        var result = rename.apply(this, arguments);
        if (inside(from)) TessaryJournal.Changed(from);
        if (inside(to)) TessaryJournal.Changed(to);
        return result;
      };
      var unlink = FS.unlink;
      FS.unlink = function(name) {
        var result = unlink.apply(this, arguments);
        if (inside(name)) {
          TessaryJournal.Changed(name);
          setTimeout(TessaryData.Flush, 0);
        }
        return result;
      };
    };
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') TessaryData.Flush();
    });
    window.addEventListener('pagehide', function() { TessaryData.Flush(); });
    document.addEventListener('freeze', function() { TessaryData.Flush(); });
    FS.syncfs(true, function(error) {
      if (error) console.error('Tessary: the stored drawings could not be read', error);
      var restored = TessaryJournal.Replay();
      watchSaves();
      if (restored) {
        console.log('Tessary: ' + restored + ' saved file(s) IndexedDB had missed were put back from the save journal');
        TessaryData.Flush();
      }
      {{{ makeDynCall('v', 'ready') }}}();
    });
  },

  tessary_flush_data__deps: ['$TessaryData'],
  tessary_flush_data: function() { TessaryData.Flush(); },

  tessary_language: function() {
    return allocateUTF8((navigator.language || 'en').replace('-', '_'));
  },

  tessary_online: function() { return navigator.onLine ? 1 : 0; },

  tessary_new_version_ready: function() { return window.tessaryPage && window.tessaryPage.newVersionReady ? 1 : 0; },

  tessary_start_new_version: function() { window.tessaryPage.restart(); },

  tessary_url_parts: function(url) {
    try {
      var address = new URL(UTF8ToString(url));
      return allocateUTF8(address.protocol.replace(/:$/, '') + ' ' + address.hostname);
    } catch (error) {
      return 0;
    }
  },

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

  // The pages join the document for the printed copy only; the screen keeps showing the app.
  tessary_print_pages: function(pages, title, paper) {
    if (typeof window.print !== 'function') return 0;
    var old = document.getElementById('tessary-print');
    if (old) old.remove();
    var holder = document.createElement('div');
    holder.id = 'tessary-print';
    holder.innerHTML = UTF8ToString(pages);
    var style = document.createElement('style');
    style.textContent = '@page { size: ' + UTF8ToString(paper) + '; margin: 0 }' +
      ' #tessary-print { display: none }' +
      ' @media print { body > *:not(#tessary-print) { display: none !important }' +
      ' html, body { margin: 0; padding: 0; background: #fff; overflow: visible !important; height: auto !important }' +
      ' #tessary-print { display: block } .tessary-print-page { break-after: page } .tessary-print-page svg { display: block } }';
    holder.appendChild(style);
    document.body.appendChild(holder);
    // The pages stay (hidden on the screen) until the next print: browsers may
    // lay the printed copy out after afterprint has fired.
    var shownTitle = document.title;
    document.title = UTF8ToString(title);
    var restoreTitle = function() {
      window.removeEventListener('afterprint', restoreTitle);
      document.title = shownTitle;
    };
    window.addEventListener('afterprint', restoreTitle);
    try {
      window.print();
    } catch (error) {
      restoreTitle();
      holder.remove();
      return 0;
    }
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

  tessary_share_link: function(url, title) {
    var link = UTF8ToString(url);
    var copy = function() {
      if (!navigator.clipboard || !navigator.clipboard.writeText) return false;
      navigator.clipboard.writeText(link).catch(function(error) { console.warn('Tessary: the link was not copied', error); });
      return true;
    };
    if (navigator.share) {
      // A share sheet the parent closes keeps the link anyway; one the page may not open copies it.
      navigator.share({title: UTF8ToString(title), url: link}).catch(function(error) {
        if (error && error.name === 'NotAllowedError') copy();
      });
      return 1;
    }
    return copy() ? 2 : 0;
  },

  // The music runs in the page's AudioWorklet (web/page.js hands these over).
  tessary_music_bank: function(name, text) { window.tessaryPage.music({kind: 'bank', name: UTF8ToString(name), text: UTF8ToString(text)}); },
  tessary_music_select_bank: function(name) { window.tessaryPage.music({kind: 'select', name: UTF8ToString(name)}); },
  tessary_music_event: function(name) { window.tessaryPage.music({kind: 'event', name: UTF8ToString(name)}); },
  tessary_music_volume: function(volume) { window.tessaryPage.music({kind: 'volume', volume: volume}); },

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
