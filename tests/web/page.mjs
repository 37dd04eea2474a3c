// Opens the built page in Debian's Chromium as a phone would, with every
// request answered from the site folder through request interception: no
// port is opened, and a request for any other origin is recorded and refused.
import { readFile } from 'node:fs/promises';
import { extname, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { TYPES, fileFor } from './serve.mjs';

export const ORIGIN = 'http://localhost:8123';
// How long a wait on the page's own state gives it before the test fails:
// enough for a machine loaded many times over, as CI's may be. A wait ends
// as soon as its condition holds, so a run that passes is no slower; a
// whole build stored by the service worker gets twice as long.
export const WAIT = 60000;
export const CHROMIUM = process.env.PLAYROOM_CHROMIUM || '/usr/lib/chromium/chromium';

export async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: CHROMIUM,
    // Sound as a phone allows it: only from a touch's (or key's) own handler.
    args: ['--no-sandbox', '--use-fake-ui-for-media-stream', ...extraArgs],
  });
}

// A phone: 360x740 CSS pixels at a device-pixel ratio of 3, with touch.
// options.faults (a Faults of faulty.mjs) drops or spoils what it is told to.
export async function phone(browser, site, options = {}) {
  const root = resolve(site);
  const context = await browser.newContext({
    viewport: { width: 360, height: 740 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    userAgent: options.userAgent,
    serviceWorkers: 'allow',
  });
  if (options.initScript) await context.addInitScript(options.initScript);
  const record = { offOrigin: [], requests: [], errors: [], lines: [], served: 0, bytes: 0 };
  await context.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    record.requests.push(url.href);
    if (url.origin !== ORIGIN) {
      record.offOrigin.push(url.href);
      return route.abort('blockedbyclient');
    }
    if (record.offline) return route.abort('internetdisconnected');
    const file = fileFor(root, url.pathname);
    try {
      let body = await readFile(file).catch(() => null);
      if (options.faults) {
        const answer = options.faults.answer(url.pathname, body);
        if (answer.drop) return route.abort('connectionreset');
        body = answer.body;
      }
      if (!body) throw new Error('absent');
      record.served++;
      record.bytes += body.length;
      return route.fulfill({ status: 200, body, headers: { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' } });
    } catch {
      return route.fulfill({ status: 404, body: 'not found' });
    }
  });
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') record.errors.push(m.text());
    record.lines.push(m.text());
  });
  page.on('pageerror', (e) => record.errors.push('page error: ' + e.message));
  return { context, page, record };
}

// Waits for the app's own output line that matches, counting from `from`.
export async function line(record, pattern, { from = 0, timeout = WAIT } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const i = record.lines.findIndex((l, k) => k >= from && (typeof pattern === 'string' ? l === pattern : pattern.test(l)));
    if (i >= 0) return i;
    if (Date.now() > end) throw new Error(`no line ${pattern} after ${from}; last lines:\n  ` + record.lines.slice(-15).join('\n  '));
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Plays the page as the headless driver plays the app: its read-only
// questions (scene, query, windows, targets) say where things are, and taps
// are real touches (or clicks) at a target's centre (the app counts device
// pixels). `app` is an engine of engines.mjs, or { page } of a playwright
// page. The page's own output lines (window.playroom.lines) are gathered in
// `lines`, across reloads: line() waits for one, mark() says where now is.
export function player(app) {
  const evaluate = app.evaluate ? (fn, arg) => app.evaluate(fn, arg) : (fn, arg) => app.page.evaluate(fn, arg);
  const tapAt = app.tap ? (x, y) => app.tap(x, y) : (x, y) => app.page.touchscreen.tap(x, y);
  const lines = [];
  let seen = { page: null, next: 0 };
  async function sync() {
    const got = await evaluate(([page, from]) => {
      if (!window.playroom || !window.playroom.lines) return null;
      const here = performance.timeOrigin;
      return { page: here, ...window.playroom.lines(here === page ? from : 0) };
    }, [seen.page, seen.next]).catch(() => null); // between two pages
    if (!got) return;
    lines.push(...got.lines);
    seen = { page: got.page, next: got.next };
  }
  const mark = async () => {
    await sync();
    return lines.length;
  };
  async function line(pattern, { from = 0, timeout = WAIT } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      await sync();
      const i = lines.findIndex((l, k) => k >= from && (typeof pattern === 'string' ? l === pattern : pattern.test(l)));
      if (i >= 0) return i;
      if (Date.now() > end) throw new Error(`no line ${pattern} after ${from}; last lines:\n  ` + lines.slice(-15).join('\n  '));
      await new Promise((r) => setTimeout(r, 30));
    }
  }
  const ask = (q) => evaluate((question) => (window.playroom ? window.playroom.ask(question) : ''), q);
  async function targets() {
    const out = new Map();
    for (const l of (await ask('targets')).split('\n')) {
      const m = /^target: (\S+) kind=(\S+) rect=([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+)$/.exec(l);
      if (m) out.set(m[1], { kind: m[2], x: +m[3], y: +m[4], w: +m[5], h: +m[6] });
    }
    return out;
  }
  // Waits (on the app's own state, never on the clock) until `check` holds.
  async function until(what, check, timeout = WAIT) {
    const end = Date.now() + timeout;
    for (;;) {
      const v = await check();
      if (v) return v;
      if (Date.now() > end) throw new Error('waited in vain for ' + what + '\n' + lines.slice(-12).join('\n'));
      await new Promise((r) => setTimeout(r, 30));
    }
  }
  const state = () => evaluate(() => (window.playroom ? window.playroom.state() : { frames: 0, drawn: 0, last: -1, sounds: 0 }));
  const scene = async () => Number(/scene: (\d+)/.exec(await ask('scene'))?.[1] ?? -1);
  const inScene = (n) => until(`scene ${n}`, async () => (await scene()) === n);
  const frames = async (n) => {
    const start = (await state()).frames;
    await until(`${n} frames`, async () => (await state()).frames >= start + n);
  };
  // A tap on a screen still loading is dropped (the app has not shown its
  // buttons): the tap waits for the screen drawn, and for the target to
  // stand where it stood a frame before (a turned or resized page lays the
  // screen out again in the next frame, and a tap read before that misses).
  const same = (a, b) => a && b && a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h;
  async function tap(path) {
    let seen = null;
    const t = await until(`a target ${path}, drawn and laid out`, async () => {
      const now = (await state()).last === 1 ? (await targets()).get(path) : null;
      const settled = same(seen, now);
      seen = now;
      if (!settled) await frames(1);
      return settled && now;
    });
    const dpr = await evaluate(() => window.devicePixelRatio);
    await tapAt((t.x + t.w / 2) / dpr, (t.y + t.h / 2) / dpr);
    await frames(3);
  }
  // Adverts and the rating prompt come when they will: closed as a parent would.
  async function closeOverlays() {
    for (let i = 0; i < 3; i++) {
      const t = await targets();
      if (t.has('ads/close')) await tap('ads/close');
      else if (t.has('rating/not_now')) await tap('rating/not_now');
      else return;
    }
  }
  const query = async (path) => ask('query ' + path);
  // A 3x3 puzzle's board as its sprites show it: cell k shows picture piece
  // p (or the empty tile, as 8).
  async function board3x3() {
    const cells = [];
    for (let k = 0; k < 9; k++) {
      const q = await query('playing_puzzle/#' + k);
      cells.push(/sprite=\S*empty/.test(q) ? 8 : Number(/sprite=\S*#(\d+)/.exec(q)[1]));
    }
    return cells;
  }
  // A memory game's deal, read before START while every face shows: the
  // cards' target paths, and the pairs (two card numbers per picture).
  async function deal() {
    const faces = new Map();
    for (let k = 0; k < 24; k++) {
      const sprite = /sprite=(\S+)/.exec(await query('memos/#' + k))[1];
      faces.set(sprite, [...(faces.get(sprite) || []), k]);
    }
    const cards = [...(await targets()).keys()].filter((path) => path.startsWith('memos/card'));
    return { cards, pairs: [...faces.values()] };
  }
  // Every pair turned, one after the other: the game is won.
  async function tapPairs({ cards, pairs }) {
    for (const [x, y] of pairs) {
      await tap(cards[x]);
      await tap(cards[y]);
    }
  }
  return { ask, targets, until, state, scene, inScene, frames, tap, closeOverlays, query, line, mark, lines, sync,
    board3x3, deal, tapPairs };
}
