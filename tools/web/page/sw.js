// Caches every file of the game on install, so a second visit plays with the
// network off. The build writes the file list and its version below; a new
// version replaces the old cache.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'dunvel-' + VERSION;

self.addEventListener('install', (event) => {
  // Asked again of the server, which answers "not modified" for what the
  // page has just downloaded.
  const requests = FILES.map((f) => new Request(f, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('dunvel-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The game's own files come from the cache, and one fetched later (a whole
// font) is kept there once it came; anything else (the notice) goes to the
// network as usual.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => hit ||
        fetch(event.request).then((response) => {
          if (response.ok) cache.put(event.request, response.clone());
          return response;
        }))));
});
