// Serves the built page from one folder, to this machine only unless the
// caller names another address. Every file goes with its type and with
// validators (ETag, Last-Modified; a browser that has it gets a 304). Text,
// scripts and WebAssembly go as the build compressed them (FILE.br where the
// browser takes brotli, FILE.gz where it takes gzip), or gzipped here once
// when the build made no copy (pictures and sounds are compressed already).
// No request stops it: a bad path, a bad header or a dropped connection
// ends that request only.
import { createServer } from 'node:http';
import { open, stat } from 'node:fs/promises';
import { extname, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.avif': 'image/avif',
  '.avif': 'image/avif',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ogg': 'audio/ogg',
  '.oga': 'audio/ogg',
  '.opus': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.m4a': 'audio/mp4',
  '.wav': 'audio/wav',
  '.otf': 'font/otf',
  '.ttf': 'font/ttf',
  '.ttc': 'font/collection',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/plain; charset=utf-8',
  '.br': 'application/octet-stream',
  '.gz': 'application/gzip',
};
export const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.svg',
  '.txt', '.md', '.ttf', '.otf']);

// The file under root that a request path names, or null for one outside it
// or one that cannot name a file (bad escapes, a NUL byte).
export function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(String(urlPath).split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (!path.startsWith('/') || path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  const full = resolve(root, '.' + normalize(path));
  return full.startsWith(root + sep) ? full : null;
}

// The codings a browser that sends this Accept-Encoding takes, best first:
// brotli, then gzip; a coding it lists with q=0 it refuses.
export function codingsFor(accept) {
  const taken = new Map();
  for (const part of String(accept || '').toLowerCase().split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    taken.set(name.trim(), q ? Number(q.slice(2)) > 0 : true);
  }
  return ['br', 'gzip'].filter((c) => (taken.has(c) ? taken.get(c) : taken.get('*') === true));
}

const SUFFIX = { br: '.br', gzip: '.gz' };

// A page's own preloads (<link rel="preload" href as [crossorigin]>) as a
// Link header of its response, so the browser asks for them as the
// response's headers arrive instead of once it has parsed the page's head:
// on a slow phone line that is a few hundred milliseconds of line idle.
// Only same-folder names are passed on (no scheme, no "//", no "..").
export function preloadsOf(html) {
  const links = [];
  for (const [tag] of String(html).matchAll(/<link\b[^>]*>/gi)) {
    const attr = (name) => tag.match(new RegExp(`\\s${name}\\s*=\\s*"([^"]*)"`, 'i'))?.[1];
    const href = attr('href');
    const as = attr('as');
    if (attr('rel')?.toLowerCase() !== 'preload' || !href || !as) continue;
    if (!/^[A-Za-z0-9_][A-Za-z0-9_./-]*$/.test(href) || href.includes('..') || !/^[a-z]+$/.test(as)) continue;
    const cors = /\scrossorigin\b/i.test(tag) ? '; crossorigin=anonymous' : '';
    // A typed preload stays typed, so that a browser that cannot use the
    // type passes it over.
    const type = attr('type');
    if (type !== undefined && !/^[a-z]+\/[a-z0-9.+-]+$/.test(type)) continue;
    links.push(`<${href}>; rel=preload; as=${as}${type ? `; type="${type}"` : ''}${cors}`);
  }
  return links.join(', ');
}

async function fileStat(path) {
  try {
    const s = await stat(path);
    return s.isFile() ? s : null;
  } catch {
    return null;
  }
}

async function readWhole(path) {
  const handle = await open(path, 'r');
  try {
    return await handle.readFile();
  } finally {
    await handle.close();
  }
}

function plain(res, status, text, extra = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text), ...extra });
  res.end(text);
}

// A browser's copy is current when its validator matches this one's.
function fresh(req, etag, mtime) {
  const match = req.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((t) => t.trim().replace(/^W\//, '') === etag || t.trim() === '*');
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(mtime / 1000) * 1000 <= since;
}

export function serve(rootDir, host, port) {
  const root = resolve(rootDir);
  const gzipped = new Map(); // file -> { key, body }: copies made here, one per file
  const pages = new Map(); // page -> { key, link }: its preloads as a Link header
  const linkOf = async (file, found) => {
    const key = `${found.size}:${found.mtimeMs}`;
    let known = pages.get(file);
    if (!known || known.key !== key) {
      known = { key, link: preloadsOf(await readWhole(file)) };
      pages.set(file, known);
    }
    return known.link;
  };
  const answer = async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return plain(res, 405, 'method not allowed\n', { Allow: 'GET, HEAD' });
    const file = fileFor(root, req.url);
    if (!file) return plain(res, 404, 'not found\n');
    let found = await fileStat(file);
    if (!found) {
      // A folder asked for without its slash goes to its page.
      const folder = await stat(file).catch(() => null);
      if (folder?.isDirectory() && (await fileStat(file + sep + 'index.html'))) {
        const last = req.url.split('?')[0].split('/').pop();
        return plain(res, 301, 'moved\n', { Location: './' + last + '/' });
      }
      return plain(res, 404, 'not found\n');
    }
    const ext = extname(file).toLowerCase();
    const headers = {
      'Content-Type': TYPES[ext] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    let path = file;
    let coding = null;
    if (COMPRESSIBLE.has(ext)) {
      headers.Vary = 'Accept-Encoding';
      const codings = codingsFor(req.headers['accept-encoding']);
      // The build's copy, unless it is older than its file (then stale).
      for (const c of codings) {
        const copy = await fileStat(file + SUFFIX[c]);
        if (copy && copy.mtimeMs >= found.mtimeMs) {
          [path, coding] = [file + SUFFIX[c], c];
          break;
        }
      }
      if (!coding && codings.includes('gzip')) coding = 'gzip';
    }
    const etag = `"${found.size.toString(36)}-${Math.floor(found.mtimeMs).toString(36)}${coding ? '-' + coding : ''}"`;
    headers.ETag = etag;
    headers['Last-Modified'] = new Date(found.mtimeMs).toUTCString();
    if (coding) headers['Content-Encoding'] = coding;
    if (ext === '.html') {
      const link = await linkOf(file, found);
      if (link) headers.Link = link;
    }
    if (fresh(req, etag, found.mtimeMs)) {
      res.writeHead(304, headers);
      return res.end();
    }
    let body;
    if (coding && path === file) {
      const key = `${found.size}:${found.mtimeMs}`;
      let made = gzipped.get(file);
      if (!made || made.key !== key) {
        made = { key, body: gzipSync(await readWhole(file), { level: 9 }) };
        gzipped.set(file, made);
      }
      body = made.body;
    } else {
      body = await readWhole(path);
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
  const server = createServer({ maxHeaderSize: 16384 }, (req, res) => {
    res.on('error', () => {}); // the browser went away: nothing more to send
    answer(req, res).catch(() => {
      if (!res.headersSent) plain(res, 500, 'could not read the file\n');
      else res.destroy();
    });
  });
  // A request that cannot be parsed (a huge header, bad bytes) is refused on
  // its own connection; the server goes on.
  server.on('clientError', (err, socket) => {
    if (socket.writable && !socket.destroyed) {
      const status = err.code === 'HPE_HEADER_OVERFLOW' ? '431 Request Header Fields Too Large' : '400 Bad Request';
      socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    }
    socket.destroy();
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  const server = await serve(dir, host, Number(port));
  const shown = host === '0.0.0.0' ? "this machine's network address" : host;
  console.log(`Playroom is served at http://${shown}:${server.address().port}/ (Ctrl-C stops it)`);
}
