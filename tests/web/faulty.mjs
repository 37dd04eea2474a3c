// Faults the test server makes on demand, for the page's tests: a request
// dropped as a lost connection, a file spoiled or cut short on the way, or
// a body of the test's own (a newer build). page.mjs asks answer() for
// every request it serves.
export class Faults {
  constructor() {
    this.rules = [];
  }

  // Requests whose path matches `pattern` (a RegExp), the next `times` of
  // them: 'drop' (the connection is lost), 'spoil' (bytes scrambled in the
  // middle), 'cut' (the first half only), or a function from the file's
  // body (null when there is none) to the body to serve.
  add(pattern, how, times = Infinity) {
    const rule = { pattern, how, left: times, hits: 0 };
    this.rules.push(rule);
    return rule;
  }

  clear() {
    this.rules = [];
  }

  // { drop: true }, or { body } to serve (null: not found).
  answer(path, body) {
    const rule = this.rules.find((r) => r.left > 0 && r.pattern.test(path));
    if (!rule) return { body };
    rule.left--;
    rule.hits++;
    if (rule.how === 'drop') return { drop: true };
    if (typeof rule.how === 'function') return { body: rule.how(body) };
    if (!body) return { body };
    if (rule.how === 'cut') return { body: body.subarray(0, body.length >> 1) };
    const spoiled = Buffer.from(body);
    for (let i = spoiled.length >> 2; i < (spoiled.length * 3) >> 2; i++) spoiled[i] ^= 0x5a;
    return { body: spoiled };
  }
}

// The site served on a port of this machine through `faults`: a real
// server, for what request interception cannot stand in for (a service
// worker's update check). Resolves to the server; its address is
// http://127.0.0.1:PORT/.
export async function serveFaulty(site, faults) {
  const { createServer } = await import('node:http');
  const { readFile } = await import('node:fs/promises');
  const { extname, resolve } = await import('node:path');
  const { TYPES, fileFor } = await import('./serve.mjs');
  const root = resolve(site);
  const server = createServer(async (req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = fileFor(root, path);
    const answer = faults.answer(path, file ? await readFile(file).catch(() => null) : null);
    if (answer.drop) return req.socket.destroy();
    if (!answer.body) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      return res.end('not found\n');
    }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(answer.body);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}
