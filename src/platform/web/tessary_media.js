// The page side of the web views (frames laid over the canvas) and of the
// video player (a hidden video element whose pictures the app copies).
mergeInto(LibraryManager.library, {
  $TessaryViews: {
    views: {},
    next: 1,
    types: {pdf: 'application/pdf', html: 'text/html', htm: 'text/html', txt: 'text/plain; charset=utf-8',
            png: 'image/png', jpg: 'image/jpeg', svg: 'image/svg+xml'},

    // Once: the spinner's look, and the messages the views' pages post.
    Prepare: function() {
      if (TessaryViews.prepared) return;
      TessaryViews.prepared = true;
      var style = document.createElement('style');
      style.textContent = '@keyframes tessary-turn { to { transform: rotate(360deg); } }' +
        '.tessary-spinner { position: fixed; width: 44px; height: 44px; margin: -28px 0 0 -28px; z-index: 11;' +
        ' border: 6px solid rgba(0,0,0,0.12); border-top-color: #3d8bf2; border-radius: 50%;' +
        ' animation: tessary-turn 0.9s linear infinite; pointer-events: none; }';
      document.head.appendChild(style);
      window.addEventListener('message', function(event) {
        Object.keys(TessaryViews.views).forEach(function(id) {
          var view = TessaryViews.views[id];
          if (!view.frame || event.source !== view.frame.contentWindow) return;
          view.events.push('M' + (typeof event.data === 'string' ? event.data : JSON.stringify(event.data)));
        });
      });
    },

    // A file of the app's pack, as an address of the page's memory; null when there is none.
    // Where the browser shows no PDF inside a page (phones), the guide's HTML form stands in.
    Packed: function(path) {
      if (/\.pdf$/i.test(path) && navigator.pdfViewerEnabled === false) {
        var page = path.replace(/\.pdf$/i, '.html');
        if (FS.analyzePath(page).exists) {
          console.info('Tessary: this browser shows no PDF inside the app; showing ' + page);
          path = page;
        }
      }
      if (!FS.analyzePath(path).exists) return null;
      var type = TessaryViews.types[path.slice(path.lastIndexOf('.') + 1).toLowerCase()] || 'application/octet-stream';
      return URL.createObjectURL(new Blob([FS.readFile(path)], {type: type}));
    },

    // Whether the address answers. A frame says nothing about a failed page: the
    // page's own server tells its status; another site's answer cannot be read
    // (no-cors), so only a network failure counts there.
    Reach: function(url) {
      var own = new URL(url, location.href).origin === location.origin;
      return fetch(url, own ? {} : {mode: 'no-cors', credentials: 'omit'}).then(function(answer) {
        return own && !answer.ok ? 'HTTP ' + answer.status + ' for ' + url : '';
      }, function(error) { return 'network error for ' + url + ': ' + error.message; });
    },

    Drop: function(view) {
      if (view.frame) view.frame.remove();
      if (view.spinner) view.spinner.remove();
      if (view.blob) URL.revokeObjectURL(view.blob);
      view.frame = view.spinner = view.blob = null;
      view.loading = false;
    },

    // The app's own documents: links leave for the browser through the app, and a
    // page that closes itself asks the app first.
    Watch: function(view, frame) {
      var doc = frame.contentDocument;
      if (!doc) return;
      doc.addEventListener('click', function(event) {
        var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;
        if (!link || link.getAttribute('href').charAt(0) === '#') return;
        event.preventDefault();
        view.events.push('U' + link.href);
      }, true);
      frame.contentWindow.close = function() { view.events.push('C'); };
    },

    Refresh: function(view) {
      if (view.frame) view.frame.style.display = view.shown ? 'block' : 'none';
      if (view.spinner) view.spinner.style.display = view.loading && view.rect ? 'block' : 'none';
    },
  },

  tessary_view_make__deps: ['$TessaryViews'],
  tessary_view_make: function() {
    TessaryViews.Prepare();
    var id = TessaryViews.next++;
    TessaryViews.views[id] = {events: [], shown: false, frame: null, spinner: null, blob: null, loading: false, rect: null, tries: 0};
    return id;
  },

  // A fresh frame for every load: a frame's address changed in place would add
  // to the browser's history, and the back button would page inside it.
  tessary_view_load__deps: ['$TessaryViews'],
  tessary_view_load: function(id, address, spinner, red, green, blue, alpha) {
    var view = TessaryViews.views[id];
    var url = UTF8ToString(address);
    TessaryViews.Drop(view);
    var attempt = ++view.tries;
    var source = url;
    var own = url.indexOf('file://') === 0;
    if (own) {
      source = TessaryViews.Packed(decodeURIComponent(url.slice('file://'.length)));
      if (!source) {
        view.events.push('Fno such file among the app\'s files: ' + url);
        return;
      }
      view.blob = source;
    }
    var frame = document.createElement('iframe');
    frame.className = 'tessary-view';
    // Not quite opaque: over most of the canvas, an opaque frame makes Chromium drop the canvas's picture.
    frame.style.cssText = 'position: fixed; border: 0; margin: 0; padding: 0; z-index: 10; display: none; opacity: 0.999;' +
      'background: rgba(' + red + ',' + green + ',' + blue + ',' + alpha / 255 + ')';
    // Another site's page may not lead the app's page away nor reach into it.
    if (!own) frame.setAttribute('sandbox', 'allow-scripts allow-same-origin allow-forms allow-popups allow-popups-to-escape-sandbox');
    frame.src = source;
    var loaded = false;
    var problem = null;
    var settle = function() {
      if (attempt !== view.tries || problem === null || (problem === '' && !loaded)) return;
      view.events.push(problem === '' ? 'L' : 'F' + problem);
      view.loading = false;
      TessaryViews.Refresh(view);
      attempt = -1;
    };
    frame.addEventListener('load', function() {
      if (own) TessaryViews.Watch(view, frame);
      loaded = true;
      settle();
    });
    (own ? Promise.resolve('') : TessaryViews.Reach(url)).then(function(found) {
      problem = found;
      settle();
    });
    view.frame = frame;
    view.loading = true;
    if (spinner) {
      view.spinner = document.createElement('div');
      view.spinner.className = 'tessary-spinner';
      document.body.appendChild(view.spinner);
    }
    view.rect = null;
    document.body.appendChild(frame);
    TessaryViews.Refresh(view);
  },

  tessary_view_show__deps: ['$TessaryViews'],
  tessary_view_show: function(id, shown) {
    var view = TessaryViews.views[id];
    view.shown = shown !== 0;
    if (!view.shown && view.spinner) view.spinner.remove();
    TessaryViews.Refresh(view);
  },

  // Margins in the page's pixels, from the canvas's edges.
  tessary_view_place__deps: ['$TessaryViews'],
  tessary_view_place: function(id, left, top, right, bottom) {
    var view = TessaryViews.views[id];
    var box = Module['canvas'].getBoundingClientRect();
    var rect = [box.left + left, box.top + top, Math.max(1, box.width - left - right), Math.max(1, box.height - top - bottom)];
    var key = rect.join(',');
    if (key === view.rect) return;
    view.rect = key;
    [view.frame, view.spinner].forEach(function(element) {
      if (!element) return;
      element.style.left = rect[0] + 'px';
      element.style.top = rect[1] + 'px';
    });
    if (view.frame) {
      view.frame.style.width = rect[2] + 'px';
      view.frame.style.height = rect[3] + 'px';
    }
    if (view.spinner) {
      view.spinner.style.left = (rect[0] + rect[2] / 2) + 'px';
      view.spinner.style.top = (rect[1] + rect[3] / 2) + 'px';
    }
    TessaryViews.Refresh(view);
  },

  tessary_view_screen_height: function() { return Math.round(Module['canvas'].getBoundingClientRect().height); },

  tessary_view_event__deps: ['$TessaryViews'],
  tessary_view_event: function(id) {
    var view = TessaryViews.views[id];
    return view && view.events.length ? allocateUTF8(view.events.shift()) : 0;
  },

  tessary_view_close__deps: ['$TessaryViews'],
  tessary_view_close: function(id) {
    var view = TessaryViews.views[id];
    if (!view) return;
    view.tries++;
    TessaryViews.Drop(view);
    delete TessaryViews.views[id];
  },

  $TessaryVideo: {
    now: null,
    // The app's videos: H.264 pictures, AAC sound.
    type: 'video/mp4; codecs="avc1.640028, mp4a.40.2"',
  },

  tessary_video_play__deps: ['$TessaryVideo'],
  tessary_video_play: function(file, width, height) {
    var video = document.createElement('video');
    if (video.canPlayType(TessaryVideo.type) === '') return 0;
    var url = URL.createObjectURL(new Blob([FS.readFile(UTF8ToString(file))], {type: 'video/mp4'}));
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var now = {video: video, url: url, canvas: canvas, context: canvas.getContext('2d', {willReadFrequently: true}),
               fresh: true, problem: ''};
    TessaryVideo.now = now;
    video.playsInline = true;
    video.preload = 'auto';
    video.addEventListener('error', function() {
      now.problem = 'the browser cannot decode it (' + (video.error ? video.error.code + ' ' + video.error.message : 'no detail') + ')';
    });
    if (video.requestVideoFrameCallback) {
      var next = function() { now.fresh = true; video.requestVideoFrameCallback(next); };
      video.requestVideoFrameCallback(next);
    }
    video.src = url;
    video.play().catch(function(error) {
      if (error.name !== 'NotAllowedError') return;
      // No touch yet: browsers start a video with its sound only after one.
      console.info('Tessary: the video plays without its sound until the first touch');
      video.muted = true;
      video.play().catch(function(again) { now.problem = 'the browser does not let it start (' + again.message + ')'; });
    });
    return 1;
  },

  tessary_video_update__deps: ['$TessaryVideo'],
  tessary_video_update: function(pixels) {
    var now = TessaryVideo.now;
    if (!now) return 0;
    if (now.problem) return -1;
    var video = now.video;
    if (video.ended) return 0;
    // Browsers without frame callbacks: the picture of the moment, every frame.
    if (video.readyState < 2 || !(now.fresh || !video.requestVideoFrameCallback)) return 1;
    now.fresh = false;
    var width = now.canvas.width;
    var height = now.canvas.height;
    now.context.drawImage(video, 0, 0, width, height);
    var rgba = now.context.getImageData(0, 0, width, height).data;
    for (var y = 0; y < height; ++y) {
      var from = (height - 1 - y) * width * 4;
      var to = pixels + y * width * 3;
      for (var x = 0; x < width; ++x, from += 4, to += 3) {
        HEAPU8[to] = rgba[from];
        HEAPU8[to + 1] = rgba[from + 1];
        HEAPU8[to + 2] = rgba[from + 2];
      }
    }
    return 2;
  },

  tessary_video_problem__deps: ['$TessaryVideo'],
  tessary_video_problem: function() {
    return allocateUTF8(TessaryVideo.now ? TessaryVideo.now.problem : '');
  },

  tessary_video_stop__deps: ['$TessaryVideo'],
  tessary_video_stop: function() {
    var now = TessaryVideo.now;
    if (!now) return;
    TessaryVideo.now = null;
    now.video.pause();
    now.video.removeAttribute('src');
    now.video.load();
    URL.revokeObjectURL(now.url);
  },
});
