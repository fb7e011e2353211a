// Keeps every file of the app, so it opens with no network after the first
// visit. Answers come from the cache at once; the network refreshes the copy
// in the background. The build writes its version into the cache's name.
// The account server's API passes by; the deployment settings go network first.
const cacheName = 'tessary-@VERSION@';
const files = ['./', 'index.html', 'page.js', 'tessary.js', 'tessary.wasm', 'tessary.data', 'audio-worklet.js',
               'libfluidsynth.js', 'js-synthesizer.min.js', 'music.sf2', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

// The deployment settings live apart, so that a new version of the app still
// opens offline with the last copy.
const settingsCache = 'tessary-settings';
const settingsPath = new URL('tessary.conf', self.registration.scope).pathname;

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName && name !== settingsCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The settings from the network while there is one, so that a change applies
// at the next start; the last copy when the network fails or is slow.
function networkFirst(request) {
  return caches.open(settingsCache).then((cache) => {
    const fresh = fetch(request).then((answer) => {
      if (answer.ok) {
        cache.put(request, answer.clone());
        return answer;
      }
      if (answer.status === 404) return cache.delete(request).then(() => answer);
      return cache.match(request).then((kept) => kept || answer);
    }, () => cache.match(request).then((kept) => kept || Response.error()));
    const slow = new Promise((resolve) => setTimeout(resolve, 4000)).then(() => cache.match(request));
    return Promise.race([fresh, slow.then((kept) => kept || fresh)]);
  });
}

self.addEventListener('fetch', (event) => {
  const address = new URL(event.request.url);
  if (event.request.method !== 'GET' || address.origin !== location.origin) return;
  // The account server's answers are never kept: they change, and their queries hold tokens.
  if (address.pathname.startsWith('/api/')) return;
  if (address.pathname === settingsPath) {
    event.respondWith(networkFirst(event.request));
    return;
  }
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
