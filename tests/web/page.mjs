// Opens the built page in Debian's Chromium as a phone would, with every
// request answered from the site folder through request interception: no
// port is opened, and a request for any other origin is recorded and refused.
import { readFile } from 'node:fs/promises';
import { extname, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { TYPES, fileFor } from './serve.mjs';

export const ORIGIN = 'http://localhost:8123';
export const CHROMIUM = process.env.PLAYROOM_CHROMIUM || '/usr/lib/chromium/chromium';

export async function launch() {
  return chromium.launch({
    executablePath: CHROMIUM,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--use-fake-ui-for-media-stream'],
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
export async function line(record, pattern, { from = 0, timeout = 20000 } = {}) {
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
// are real touches at a target's centre (the app counts device pixels).
export function player(app) {
  const ask = (q) => app.page.evaluate((question) => window.playroom.ask(question), q);
  async function targets() {
    const out = new Map();
    for (const l of (await ask('targets')).split('\n')) {
      const m = /^target: (\S+) kind=(\S+) rect=([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+)$/.exec(l);
      if (m) out.set(m[1], { kind: m[2], x: +m[3], y: +m[4], w: +m[5], h: +m[6] });
    }
    return out;
  }
  // Waits (on the app's own state, never on the clock) until `check` holds.
  async function until(what, check, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      const v = await check();
      if (v) return v;
      if (Date.now() > end) throw new Error('waited in vain for ' + what + '\n' + app.record.lines.slice(-12).join('\n'));
      await new Promise((r) => setTimeout(r, 30));
    }
  }
  const state = () => app.page.evaluate(() => window.playroom.state());
  const scene = async () => Number(/scene: (\d+)/.exec(await ask('scene'))?.[1] ?? -1);
  const inScene = (n) => until(`scene ${n}`, async () => (await scene()) === n);
  const frames = async (n) => {
    const start = (await state()).frames;
    await until(`${n} frames`, async () => (await state()).frames >= start + n);
  };
  async function tap(path) {
    const t = await until(`a target ${path}`, async () => (await targets()).get(path));
    // A press on a screen still waiting for its pictures is dropped, as a
    // tap on buttons no one has seen: tap once it is drawn.
    await until('the screen drawn', async () => (await state()).last === 1);
    const dpr = await app.page.evaluate(() => window.devicePixelRatio);
    await app.page.touchscreen.tap((t.x + t.w / 2) / dpr, (t.y + t.h / 2) / dpr);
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
  return { ask, targets, until, state, scene, inScene, frames, tap, closeOverlays, query };
}
