// The service worker: keeps every file of the game in a cache named after this build, so the game
// starts without a network, and a new build (a new name here) is fetched in the background on the
// next visit and used from the visit after it.
'use strict';
const CACHE = '@TF_CACHE@';
const FILES = @TF_FILES@;

self.addEventListener('install', (event) => {
  // 'reload': a new build must not be filled from the browser's HTTP cache of the old one.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tinyfront-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page is opened with options in its address (?arg=...): any address of it is the one page.
  const lookup = request.mode === 'navigate'
    ? caches.match(new URL('index.html', self.registration.scope).href, { cacheName: CACHE })
    : caches.match(request, { cacheName: CACHE, ignoreSearch: true });
  event.respondWith(lookup.then((hit) => hit || fetch(request)));
});
