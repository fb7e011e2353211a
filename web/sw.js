// Keeps every file of the app, so it opens with no network after the first
// visit. Answers come from the cache at once; the network refreshes the copy
// in the background. The build writes its version into the cache's name.
const cacheName = 'tessary-@VERSION@';
const files = ['./', 'index.html', 'page.js', 'tessary.js', 'tessary.wasm', 'tessary.data', 'audio-worklet.js',
               'libfluidsynth.js', 'js-synthesizer.min.js', 'music.sf2', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || new URL(event.request.url).origin !== location.origin) return;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(event.request, {ignoreSearch: true}).then((kept) => {
    const fresh = fetch(event.request).then((answer) => {
      if (answer.ok) cache.put(event.request, answer.clone());
      return answer;
    });
    if (kept) {
      fresh.catch(() => {});
      return kept;
    }
    return fresh;
  })));
});
