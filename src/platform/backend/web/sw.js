// Holds the whole app and its pack for playing offline. One cache per build,
// named by the build's stamp: it is filled whole at install from the build's
// own list (build-STAMP.json: each file's size and SHA-256), and a file that
// fails to come or differs from the list (spoiled on the way, or already of
// a newer build) fails the install: the cache is dropped and the old build
// stays as it was. Only once a new one is complete and takes over are the
// older caches deleted.
const VERSION = '__VERSION__';
const CACHE = 'playroom-' + VERSION;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function store(cache, file, [size, sha256]) {
  const r = await fetch(new Request(file, { cache: 'reload' }));
  if (!r.ok) throw new Error(`${file}: status ${r.status}`);
  const body = await r.arrayBuffer();
  if (body.byteLength !== size || hex(await crypto.subtle.digest('SHA-256', body)) !== sha256) {
    throw new Error(`${file}: not the file of build ${VERSION}`);
  }
  const type = r.headers.get('Content-Type');
  await cache.put(file, new Response(body, { headers: type ? { 'Content-Type': type } : {} }));
}

const LIST = `build-${VERSION}.json`;

async function install() {
  const r = await fetch(new Request(LIST, { cache: 'reload' }));
  if (!r.ok) throw new Error(`the list of build ${VERSION}: status ${r.status}`);
  const text = await r.text();
  const list = JSON.parse(text);
  if (list.version !== VERSION) throw new Error(`the list is of build ${list.version}`);
  const cache = await caches.open(CACHE);
  try {
    const files = Object.entries(list.files);
    // A few at a time, as the page fetches. A batch is waited for whole, so
    // that no file of it is still being stored when a failure drops the cache
    // (a late put would leave a part of the build behind).
    for (let i = 0; i < files.length; i += 6) {
      const batch = await Promise.allSettled(files.slice(i, i + 6).map(([file, check]) => store(cache, file, check)));
      const failed = batch.find((r) => r.status === 'rejected');
      if (failed) throw failed.reason;
    }
    // Kept with the files: the lazy ones are checked against it when they come.
    await cache.put(LIST, new Response(text, { headers: { 'Content-Type': 'application/json' } }));
    await carryOver(cache, list.lazy || {});
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

// The languages' faces and voices are stored as the page first uses them,
// each checked against the list as at install. Those an older build
// stored and this one still lists unchanged come over to the new cache.
let lazyList = null;
function lazyFiles() {
  lazyList ??= caches.open(CACHE).then((c) => c.match(LIST)).then((r) => (r ? r.json() : { lazy: {} }))
    .then((l) => l.lazy || {}, () => ({}));
  return lazyList;
}
async function checked(body, [size, sha256]) {
  return body.byteLength === size && hex(await crypto.subtle.digest('SHA-256', body)) === sha256;
}
async function carryOver(cache, lazy) {
  for (const name of await caches.keys()) {
    if (!name.startsWith('playroom-') || name === CACHE) continue;
    const old = await caches.open(name);
    for (const req of await old.keys()) {
      const file = new URL(req.url).pathname.replace(new URL('./', self.location).pathname, '');
      const check = lazy[file];
      if (!check) continue;
      const r = await old.match(req);
      const body = await r.arrayBuffer();
      if (!(await checked(body, check))) continue;
      const type = r.headers.get('Content-Type');
      await cache.put(new URL(file, self.location).href, new Response(body, { headers: type ? { 'Content-Type': type } : {} }));
    }
  }
}
async function fetchLazy(request, file, check, cache) {
  const r = await fetch(request);
  if (!r.ok) return r;
  const body = await r.arrayBuffer();
  const type = r.headers.get('Content-Type');
  const headers = type ? { 'Content-Type': type } : {};
  // What differs from the list (spoiled, or of another build) is passed on
  // but never stored.
  if (await checked(body, check)) await cache.put(new URL(file, self.location).href, new Response(body.slice(0), { headers }));
  return new Response(body, { status: r.status, headers });
}

self.addEventListener('install', (event) => {
  event.waitUntil(install());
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
    const hit = await cache.match(key);
    if (hit) return hit;
    const file = new URL(key).pathname.replace(new URL('./', self.location).pathname, '');
    const check = (await lazyFiles())[file];
    return check ? fetchLazy(event.request, file, check, cache) : fetch(event.request);
  })());
});
