// Holds the whole app and its pack for playing offline. One cache per build,
// named by the build's stamp: it is filled whole at install (any file that
// fails fails the install, and the old build stays), and only once a new one
// is complete and takes over are the older caches deleted.
const VERSION = '__VERSION__';
const FILES = [/*__FILES__*/];
const CACHE = 'playroom-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('playroom-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page asks a waiting build to take over only while nothing is playing
// yet (at its start); it then loads again from the new build.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = event.request.mode === 'navigate' ? new URL('./', self.location).href : url.href.split('?')[0];
    return (await cache.match(key)) || fetch(event.request);
  })());
});
