// The built site as its server sends it: every text, script and
// WebAssembly file the page needs before the engine's first frame comes as
// the build's brotli copy (a copy taken for stale would go gzipped, larger,
// with nothing else showing it), and the page's preloads go out with its
// headers.
//   PLAYROOM_SITE=build-web/site node --test tests/web/site_test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { existsSync, readFileSync } from 'node:fs';
import { get as httpGet } from 'node:http';
import { extname, join, resolve } from 'node:path';
import { brotliDecompressSync } from 'node:zlib';
import { COMPRESSIBLE, serve } from './serve.mjs';

const SITE = resolve(process.env.PLAYROOM_SITE || 'build-web/site');
let server;
let origin;
before(async () => {
  server = await serve(SITE, '127.0.0.1', 0);
  origin = `http://127.0.0.1:${server.address().port}`;
});
after(() => server?.close());

// A file as sent (not decoded): its coding, headers and bytes.
const get = (path) => new Promise((ok, fail) => {
  httpGet(`${origin}/${path}`, { headers: { 'Accept-Encoding': 'br, gzip' } }, (res) => {
    const chunks = [];
    res.on('data', (c) => chunks.push(c));
    res.on('end', () => ok({ headers: res.headers, body: Buffer.concat(chunks) }));
  }).on('error', fail);
});

test('the first frame\'s files come as the build\'s brotli copies', async () => {
  const page = await get('');
  const preloads = [...(page.headers.link || '').matchAll(/<([^>]+)>; rel=preload/g)].map((m) => m[1]);
  for (const f of ['shell.js', 'boot.json', 'playroom.js', 'playroom.wasm']) assert.ok(preloads.includes(f), `${f} preloaded`);
  // Pictures go as they are: they are compressed already.
  for (const f of ['index.html', ...preloads].filter((f) => COMPRESSIBLE.has(extname(f)))) {
    assert.ok(existsSync(join(SITE, f + '.br')), `${f}: the build made a brotli copy`);
    const r = await get(f === 'index.html' ? '' : f);
    assert.equal(r.headers['content-encoding'], 'br', `${f} sent as brotli`);
    assert.ok(brotliDecompressSync(r.body).equals(readFileSync(join(SITE, f))), `${f}: its copy is of this build`);
  }
});
