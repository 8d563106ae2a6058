// The game's offline copy. Each release's files carry a hash of their bytes in
// their names, so a release's script never meets another release's wasm; they
// are kept in one cache per release. The page itself is asked of the network
// first (a new release is picked up at the next start) and comes from the
// cache when there is no network.
'use strict';
const release = '@RELEASE@';
const cacheName = `socketfall-${release}`;
const files = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(['./', ...files])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('socketfall-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The page, with its query (?probe) left aside for the cache.
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(cacheName).then((cache) => cache.put('./', copy));
      }
      return response;
    }).catch(() => caches.match('./', { cacheName })));
    return;
  }
  event.respondWith(caches.match(request, { cacheName }).then((hit) => hit || fetch(request)));
});
