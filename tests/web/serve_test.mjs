// The page's server (serve.mjs): the type of every kind of file the site
// holds, validators and 304s, the build's brotli and gzip copies chosen by
// what the browser takes, and requests that must fail alone, each followed
// by a plain request the server must still answer.
//   node --test tests/web/serve_test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { connect } from 'node:net';
import { mkdtempSync, rmSync, utimesSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';

const dir = mkdtempSync(join(tmpdir(), 'playroom-serve-'));
const PAGE = '<!doctype html><title>page</title>' + 'x'.repeat(2000);
let server;
let port;

before(async () => {
  writeFileSync(join(dir, 'index.html'), PAGE);
  writeFileSync(join(dir, 'index.html.br'), brotliCompressSync(PAGE));
  writeFileSync(join(dir, 'index.html.gz'), gzipSync(PAGE));
  writeFileSync(join(dir, 'plain.js'), 'let a = 1;\n'.repeat(300)); // no copies: gzipped by the server
  // A copy older than its file is a stale build's: not served.
  writeFileSync(join(dir, 'stale.json'), '{"new": true}');
  writeFileSync(join(dir, 'stale.json.br'), brotliCompressSync('{"old": true}'));
  utimesSync(join(dir, 'stale.json.br'), new Date(1e12), new Date(1e12));
  writeFileSync(join(dir, 'big.wasm'), Buffer.alloc(4 << 20, 7));
  mkdirSync(join(dir, 'sub'));
  writeFileSync(join(dir, 'sub', 'index.html'), 'sub');
  server = await serve(dir, '127.0.0.1', 0);
  port = server.address().port;
});
after(() => {
  server?.close();
  rmSync(dir, { recursive: true, force: true });
});

// One request as raw bytes (so that nothing tidies the path first); the
// answer parsed: status, headers (lower case), body.
function raw(text, { drop = false } = {}) {
  return new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('connect', () => {
      socket.write(text);
      if (drop) {
        socket.destroy();
        ok(null);
      }
    });
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', (e) => (drop ? null : fail(e)));
    socket.on('close', () => {
      if (drop) return;
      const all = Buffer.concat(chunks);
      const end = all.indexOf('\r\n\r\n');
      const head = all.subarray(0, end < 0 ? all.length : end).toString('latin1').split('\r\n');
      const headers = {};
      for (const h of head.slice(1)) {
        const i = h.indexOf(':');
        headers[h.slice(0, i).toLowerCase()] = h.slice(i + 1).trim();
      }
      ok({ status: Number(head[0].split(' ')[1]), headers, body: end < 0 ? Buffer.alloc(0) : all.subarray(end + 4) });
    });
  });
}
const get = (path, headers = {}) => raw(`GET ${path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n` +
  Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('') + '\r\n');

test('every kind of file the site holds goes with its type', async () => {
  const types = {
    'a.html': 'text/html; charset=utf-8', 'a.js': 'text/javascript; charset=utf-8', 'a.mjs': 'text/javascript; charset=utf-8',
    'a.json': 'application/json', 'a.webmanifest': 'application/manifest+json', 'a.wasm': 'application/wasm',
    'a.png': 'image/png', 'a.webp': 'image/webp', 'a.svg': 'image/svg+xml', 'a.ogg': 'audio/ogg', 'a.mp3': 'audio/mpeg',
    'a.wav': 'audio/wav', 'a.woff2': 'font/woff2', 'a.ttf': 'font/ttf', 'a.otf': 'font/otf', 'a.unknown': 'application/octet-stream',
  };
  for (const [name, type] of Object.entries(types)) {
    writeFileSync(join(dir, name), 'data');
    const r = await get('/' + name);
    assert.equal(r.status, 200, name);
    assert.equal(r.headers['content-type'], type, name);
    assert.equal(r.headers['x-content-type-options'], 'nosniff', name);
  }
});

test('the build\'s compressed copies, chosen by what the browser takes', async () => {
  const cases = [
    // [path, Accept-Encoding, coding expected, what the body decodes to]
    ['/', 'gzip, deflate, br', 'br', PAGE],
    ['/', 'gzip', 'gzip', PAGE],
    ['/', 'br;q=0, gzip', 'gzip', PAGE],
    ['/', '*', 'br', PAGE],
    ['/', undefined, undefined, PAGE],
    ['/', 'identity', undefined, PAGE],
    ['/plain.js', 'br, gzip', 'gzip', 'let a = 1;\n'.repeat(300)],
    ['/plain.js', 'br', undefined, 'let a = 1;\n'.repeat(300)],
    ['/stale.json', 'br', undefined, '{"new": true}'],
  ];
  for (const [path, accept, coding, text] of cases) {
    const r = await get(path, accept === undefined ? {} : { 'Accept-Encoding': accept });
    const what = `${path} with ${accept}`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers['content-encoding'], coding, what);
    assert.equal(r.headers.vary, 'Accept-Encoding', what);
    assert.equal(Number(r.headers['content-length']), r.body.length, what);
    const body = coding === 'br' ? brotliDecompressSync(r.body) : coding === 'gzip' ? gunzipSync(r.body) : r.body;
    assert.equal(body.toString(), text, what);
  }
});

test('validators: a copy the browser has is answered 304, a changed one 200', async () => {
  const first = await get('/', { 'Accept-Encoding': 'br' });
  assert.ok(first.headers.etag && first.headers['last-modified']);
  const gz = await get('/', { 'Accept-Encoding': 'gzip' });
  assert.notEqual(gz.headers.etag, first.headers.etag, 'each coding its own tag');
  const cases = [
    [{ 'If-None-Match': first.headers.etag }, 304],
    [{ 'If-None-Match': `"other", ${first.headers.etag}` }, 304],
    [{ 'If-None-Match': '"other"' }, 200],
    [{ 'If-None-Match': gz.headers.etag }, 200],
    [{ 'If-Modified-Since': first.headers['last-modified'] }, 304],
    [{ 'If-Modified-Since': new Date(0).toUTCString() }, 200],
    [{ 'If-Modified-Since': 'not a date' }, 200],
  ];
  for (const [headers, status] of cases) {
    const r = await get('/', { 'Accept-Encoding': 'br', ...headers });
    assert.equal(r.status, status, JSON.stringify(headers));
    if (status === 304) assert.equal(r.body.length, 0);
  }
});

test('no request stops the server: each bad one fails alone', async () => {
  const requests = [
    // [what, raw request or { drop }, status expected (null: none awaited)]
    ['a double slash', 'GET // HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 200],
    ['slashes only', 'GET //// HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 200],
    ['a scheme-relative path', 'GET //evil.example/x HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
    ['dot-dot out of the folder', 'GET /../../../etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
    ['escaped dot-dot', 'GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
    ['escaped slashes', 'GET /..%2f..%2f..%2fetc%2fpasswd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
    ['a bad escape', 'GET /%zz%E0%A4%A HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
    ['a NUL byte', 'GET /index.html%00.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
    ['an absolute URL', 'GET http://evil.example/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
    ['an asterisk', 'OPTIONS * HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
    ['a POST', 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc', 405],
    ['a folder without its slash', 'GET /sub HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 301],
    ['a huge header', `GET / HTTP/1.1\r\nHost: x\r\nX-Big: ${'a'.repeat(64 * 1024)}\r\n\r\n`, 431],
    ['not HTTP at all', 'HELLO THERE\r\n\r\n', 400],
    ['a header with no colon', 'GET / HTTP/1.1\r\nHost x\r\n\r\n', 400],
    ['a dropped connection mid-answer', { drop: 'GET /big.wasm HTTP/1.1\r\nHost: x\r\n\r\n' }, null],
    ['a dropped connection mid-request', { drop: 'GET /big.wa' }, null],
    ['a HEAD', 'HEAD /big.wasm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 200],
  ];
  for (const [what, request, status] of requests) {
    const r = typeof request === 'string' ? await raw(request) : await raw(request.drop, { drop: true });
    if (status !== null) assert.equal(r.status, status, what);
    if (status === 301) assert.equal(r.headers.location, './sub/', what);
    if (what === 'a HEAD') assert.equal(r.body.length, 0, what);
    const after = await get('/');
    assert.equal(after.status, 200, `the server answers after ${what}`);
  }
});

test('a page\'s preloads go out as a Link header, its own files only', async () => {
  const cases = [
    // [the page's links, Link header expected]
    ['<link rel="preload" href="app.js" as="script">', '<app.js>; rel=preload; as=script'],
    ['<link rel="preload" href="a.wasm" as="fetch" crossorigin="anonymous"><link rel="preload" href="pics/b.webp" as="image">',
      '<a.wasm>; rel=preload; as=fetch; crossorigin=anonymous, <pics/b.webp>; rel=preload; as=image'],
    ['<link rel="preload" href="s.avif" as="image" type="image/avif">', '<s.avif>; rel=preload; as=image; type="image/avif"'],
    ['<link rel="preload" href="s.avif" as="image" type="image/avif; x=&quot;">', undefined],
    ['<link rel="icon" href="i.png"><link rel="preload" href="x.js">', undefined], // not a preload; no "as"
    ['<link rel="preload" href="//evil.example/x.js" as="script">', undefined],
    ['<link rel="preload" href="https://evil.example/x.js" as="script">', undefined],
    ['<link rel="preload" href="../up.js" as="script">', undefined],
    ['<link rel="preload" href="a.js>; rel=stylesheet" as="script">', undefined],
    ['<link rel="preload" href="a.js" as="script, <b.js>">', undefined],
  ];
  for (const [i, [links, link]] of cases.entries()) {
    writeFileSync(join(dir, `links${i}.html`), `<!doctype html><head>${links}</head>`);
    const r = await get(`/links${i}.html`);
    assert.equal(r.status, 200, links);
    assert.equal(r.headers.link, link, links);
  }
  assert.equal((await get('/plain.js')).headers.link, undefined, 'pages only');
});
