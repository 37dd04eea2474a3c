// Serves the built page from one folder, to this machine only unless the
// caller names another address. Text, scripts and WebAssembly go gzipped
// when the browser accepts it (pictures and sounds are compressed already).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.otf': 'font/otf',
  '.md': 'text/plain; charset=utf-8',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.json', '.webmanifest', '.wasm', '.md']);

// The file under root that a request path names, or null for one outside it.
export function fileFor(root, urlPath) {
  let path = decodeURIComponent(urlPath.split('?')[0]);
  if (path.endsWith('/')) path += 'index.html';
  const full = resolve(root, '.' + normalize(path));
  return full === root || full.startsWith(root + sep) ? full : null;
}

export function serve(rootDir, host, port) {
  const root = resolve(rootDir);
  const cache = new Map();
  const server = createServer(async (req, res) => {
    const file = fileFor(root, new URL(req.url, 'http://x').pathname);
    try {
      if (!file || !(await stat(file)).isFile()) throw new Error('absent');
      const ext = extname(file);
      let body = await readFile(file);
      const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const key = file + ':' + body.length;
        if (!cache.has(key)) cache.set(key, gzipSync(body, { level: 9 }));
        body = cache.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((ok) => server.listen(port, host, () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  const server = await serve(dir, host, Number(port));
  const shown = host === '0.0.0.0' ? "this machine's network address" : host;
  console.log(`Playroom is served at http://${shown}:${server.address().port}/ (Ctrl-C stops it)`);
}
