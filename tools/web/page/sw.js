// Keeps the game for offline play. On install it takes the files the first
// screen needs (the build writes their names and SHA-256 digests below); the
// page puts each later pack in the packs cache as it arrives, so a mission
// once visited plays offline, and after a full first visit all of them.
//
// A file is taken from wherever the browser already has it: an older
// version's cache (a name with a digest in it is the same file), then the
// browser's HTTP cache (what the page has just fetched), and only then the
// network. Whatever the host's validators (an ETag, a Last-Modified, both or
// neither), nothing the page fetched is fetched again; a cached copy whose
// digest is not the build's (an older page) is fetched anew.
const VERSION = '@VERSION@';
const PRECACHE = @PRECACHE@;
// The packs fetched after the first frame (their names carry their digests).
const LATER = @LATER@;
const CACHE = 'dunvel-' + VERSION;
const PACKS = 'dunvel-packs';
// The notice beside the page: always asked of the host, never kept.
const NOTICE = 'notice.txt';
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

const scoped = (name) => new URL(name, self.registration.scope).href;

async function digest(response) {
  const bytes = await response.clone().arrayBuffer();
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The page itself was fetched at the address it was opened with, not as
// "index.html": those addresses are tried first.
async function pageAddresses() {
  const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const home = new URL('./', self.registration.scope);
  return windows.map((w) => new URL(w.url)).filter((u) => u.origin === home.origin &&
    (u.pathname === home.pathname || u.pathname === home.pathname + 'index.html')).map((u) => u.href);
}

async function take(name, sha, pages) {
  const tries = [];
  if (HASHED.test(name)) tries.push(() => caches.match(scoped(name)));
  for (const url of name === 'index.html' ? pages : []) tries.push(() => fetch(url, { cache: 'force-cache' }));
  tries.push(() => fetch(scoped(name), { cache: 'force-cache' }));
  tries.push(() => fetch(scoped(name), { cache: 'reload' }));
  for (const attempt of tries) {
    const response = await attempt().catch(() => null);
    if (response && response.ok && await digest(response) === sha) return response;
  }
  throw new Error(`${name}: no copy with the build's digest`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const pages = await pageAddresses();
    await Promise.all(Object.entries(PRECACHE).map(async ([name, sha]) => {
      await cache.put(scoped(name), await take(name, sha, pages));
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const keys = await caches.keys();
    await Promise.all(keys.filter((k) => k.startsWith('dunvel-') && k !== CACHE && k !== PACKS)
      .map((k) => caches.delete(k)));
    // Packs of older versions go; those this one shares stay.
    const packs = await caches.open(PACKS);
    const keep = new Set(LATER.map(scoped));
    for (const request of await packs.keys()) {
      if (!keep.has(request.url)) await packs.delete(request);
    }
    await self.clients.claim();
  })());
});

// A notice the host lacks, or that cannot be fetched offline, is simply no
// notice: "No Content", which the game takes for none, not an error in the
// page.
async function notice(request) {
  try {
    const response = await fetch(request, { cache: 'no-store' });
    if (response.ok) return response;
  } catch {
    // Offline: no notice.
  }
  return new Response(null, { status: 204 });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.href.split('?')[0] === scoped(NOTICE)) {
    event.respondWith(notice(request));
    return;
  }
  // The page, whatever its query, is the cached index.html.
  const page = request.mode === 'navigate' ? scoped('index.html') : null;
  event.respondWith((async () => {
    const hit = await caches.match(page || request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    // A pack or a whole font fetched later is kept once it came.
    const name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
    if (response.ok && (LATER.includes(name) || name.startsWith('fonts/'))) {
      const copy = response.clone();
      event.waitUntil(caches.open(LATER.includes(name) ? PACKS : CACHE).then((c) => c.put(request.url, copy)));
    }
    return response;
  })());
});
