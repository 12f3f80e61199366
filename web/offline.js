// The page's service worker: once the game has loaded, it plays without a network.
//
// On install it copies the page's own files into a cache named after this build, and it
// answers the page's GETs of its own origin from that cache first (the network only for what
// is not there); requests to other origins (a promotion feed, the privacy page) are left to the
// browser. scripts/web-build writes the build's stamp (a digest of the files) in place of
// @BUILD@, so a new build is a changed worker: the browser installs it beside the old one, and
// it takes over, deleting the old build's cache, once no page runs the old build. It does not
// take over a running page (skipWaiting): that page's index.js would then be handed the new
// build's index.wasm and index.data.
'use strict';

const kCache = 'thisgame-@BUILD@';
const kFiles = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data', 'offline.js'];

self.addEventListener('install', event => {
  // `no-cache`: asked of the server again, so the HTTP cache cannot hand a new build's worker
  // the previous build's files (an unchanged file costs a 304).
  event.waitUntil(caches.open(kCache).then(cache =>
    cache.addAll(kFiles.map(f => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('thisgame-') && n !== kCache)
                                    .map(n => caches.delete(n))))
    // The first install takes the page that registered it at once (nothing else is serving it).
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // ignoreSearch: the page opened with ?hold is the same page.
  event.respondWith(caches.open(kCache)
    .then(cache => cache.match(request, { ignoreSearch: true }))
    .then(hit => hit || fetch(request)));
});
