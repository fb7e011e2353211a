// Keeps one build of the app, so it opens with no network after the first
// visit. scripts/web-release.py writes the build's id and its files in here:
// every file the page loads is named by its content, so a cache holds exactly
// one build. A new build is cached whole before this worker takes over; an
// open page goes on with the files it started with (the caches of other
// builds stay while a page is open), and the next start is the new build,
// so a start never mixes the files of two builds.
// The account server's API passes by; the deployment settings go network first.
const build = '@VERSION@';
const cacheName = 'tessary-' + build;
const files = ['@FILES@'];

// index.html names the build's files: the one fetched must be this build's,
// or the server already holds a newer one and this worker is stale.
function cacheBuild(cache) {
  return fetch('index.html', {cache: 'no-cache'}).then((page) => {
    if (!page.ok) throw new Error('index.html: ' + page.status);
    return page.clone().text().then((text) => {
      if (!text.includes('content="' + build + '"')) throw new Error('index.html is of another build than ' + build);
      return Promise.all([cache.put('index.html', page.clone()), cache.put('./', page)]);
    });
  }).then(() => cache.addAll(files.filter((name) => name !== './')));
}

self.addEventListener('install', (event) => {
  // A build cached in part is no build: its cache goes, the next visit tries again.
  event.waitUntil(caches.open(cacheName).then(cacheBuild)
    .then(() => self.skipWaiting())
    .catch((error) => caches.delete(cacheName).then(() => { throw error; })));
});

// The deployment settings live apart, so that a new version of the app still
// opens offline with the last copy.
const settingsCache = 'tessary-settings';
const settingsPath = new URL('tessary.conf', self.registration.scope).pathname;

// Other builds' caches go once no page may still ask for their files: when
// this one takes over with no page open, or when the only page open says it
// is of this build.
function dropOtherBuilds(pagesOfThisBuild) {
  return self.clients.matchAll({type: 'window', includeUncontrolled: true}).then((open) => {
    if (open.length > pagesOfThisBuild) return;
    return caches.keys().then((names) => Promise.all(names
      .filter((name) => name.startsWith('tessary-') && name !== cacheName && name !== settingsCache)
      .map((name) => caches.delete(name))));
  });
}

self.addEventListener('activate', (event) => {
  event.waitUntil(dropOtherBuilds(0).then(() => self.clients.claim()));
});

// A page tells its build once it runs, and hears this worker's: a page of an
// older build then knows that a new version is installed whole.
self.addEventListener('message', (event) => {
  if (!event.data || event.data.kind !== 'running' || !event.source) return;
  event.source.postMessage({kind: 'build', build});
  if (event.data.build === build) event.waitUntil(dropOtherBuilds(1));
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
  // A start is this build's page. A content-named file is the same in any
  // build's cache (a page started before this worker asks for its own);
  // anything else comes from the network, not kept.
  const scope = new URL(self.registration.scope).pathname;
  if (event.request.mode === 'navigate' && (address.pathname === scope || address.pathname === scope + 'index.html')) {
    event.respondWith(caches.open(cacheName).then((cache) => cache.match('./')).then((kept) => kept || fetch(event.request)));
    return;
  }
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((kept) => kept || caches.match(event.request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(event.request)));
});
