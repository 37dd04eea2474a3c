// One thin driver over three browser engines, so that a browser test is
// written once and runs in each: Debian's Chromium (playwright-core), Firefox
// ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK (selenium-webdriver
// talking to WebKitWebDriver and its MiniBrowser, a driver we start
// ourselves). None of them downloads a browser or a driver.
//
//   const b = await openEngine('firefox', 'build-web/site');
//   await b.goto('/'); await b.tap(180, 370); await b.evaluate((n) => n + 1, 1);
//
// Every engine offers: goto(path), reload(), back() (the browser's back),
// tap(x, y) at a CSS point (a touch where the engine has one, else a mouse
// click), key(name) ('Escape', 'Enter', 'ArrowLeft', a digit...),
// evaluate(fn, arg) (fn runs in the page; a promise is awaited),
// screenshot(file), resize(width, height) (the page's size in CSS pixels: a
// phone turned, a window resized), tabs() (how many pages are open), offline(on) (the
// network cut or back), close(); and what it can tell: errors (console
// errors and page errors, or null where the engine's automation reports
// none), offOrigin (requests for another origin, or null), touch (taps are
// touches) and serviceWorkers (a worker can hold the page for a reload
// offline).
//
// Chromium answers every request itself from the site folder (no port is
// opened) and refuses any other origin. Firefox and WebKit load the page from
// the test server (serve.mjs) on 127.0.0.1 and a free port; their network is
// cut by closing it.
import { spawn } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { resolve } from 'node:path';
import { CHROMIUM, ORIGIN, WAIT, launch, phone } from './page.mjs';
import { serve } from './serve.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
export { CHROMIUM };
export const FIREFOX = process.env.PLAYROOM_FIREFOX || '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.PLAYROOM_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.PLAYROOM_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// A machine without a sound card (a CI runner): Firefox and WebKit each play
// into a sound output of their own that takes the samples at the real rate
// and drops them, so that a page's Web Audio runs and its sounds end as they
// would on a phone. (An ALSA device that drops what it is given at once, as
// ALSA's null plugin does, lets a browser's audio thread run as fast as the
// processor allows: Firefox's content process then swells by about 1 GB a
// second, and WebKit keeps a core busy.) Firefox: its own mock sound device;
// WebKit: GStreamer's fake audio sink, chosen first over every real one.
const FIREFOX_SOUND = { 'media.cubeb.force_mock_context': true };
const WEBKIT_SOUND = { GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX' };

// The phone the page is shown as: CSS pixels and device-pixel ratio. WebKit's
// MiniBrowser window keeps a width of its own (its toolbar) and ratio 1.
export const PHONE = { width: 360, height: 740, dpr: 3 };

// Whether this machine has what the engine needs (the test skips otherwise).
export function available(name) {
  const need = { chromium: [CHROMIUM], firefox: [FIREFOX], webkit: [WEBKIT_DRIVER, MINIBROWSER] }[name];
  return need.every((f) => existsSync(f));
}

export async function openEngine(name, site, options = {}) {
  const open = { chromium: openChromium, firefox: openFirefox, webkit: openWebKit }[name];
  if (!open) throw new Error(`no engine ${name}: one of ${ENGINES.join(', ')}`);
  return open(resolve(site), options);
}

// --- Chromium, through playwright-core (page.mjs) ---
async function openChromium(root, { initScript } = {}) {
  const browser = await launch();
  const { context, page, record } = await phone(browser, root, { initScript });
  const b = base('chromium', ORIGIN, { touch: true, serviceWorkers: true, errors: record.errors, offOrigin: record.offOrigin });
  return Object.assign(b, {
    page, // for what only Chromium's tests look at
    goto: (path) => page.goto(ORIGIN + path).then(() => {}),
    reload: () => page.reload().then(() => {}),
    back: () => page.goBack().then(() => {}),
    tap: (x, y) => page.touchscreen.tap(x, y),
    key: (k) => page.keyboard.press(k),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    screenshot: (file) => page.screenshot({ path: file }).then(() => {}),
    resize: (width, height) => page.setViewportSize({ width, height }),
    tabs: async () => context.pages().length,
    offline: async (on) => {
      record.offline = on;
      await context.setOffline(on);
    },
    close: () => browser.close(),
  });
}

// --- Firefox ESR, through puppeteer-core over WebDriver BiDi ---
async function openFirefox(root) {
  const { default: puppeteer } = await import('puppeteer-core');
  const server = await Server.start(root);
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    // Sound allowed without a gesture, as Chromium's flag allows it, into
    // the sound output above.
    extraPrefsFirefox: {
      'media.autoplay.default': 0,
      'media.autoplay.block-webaudio': false,
      ...FIREFOX_SOUND,
    },
  });
  const b = base('firefox', server.origin, { touch: true, serviceWorkers: true, errors: [], offOrigin: [] });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({ width: PHONE.width, height: PHONE.height, deviceScaleFactor: PHONE.dpr, hasTouch: true, isMobile: true });
  page.on('console', (m) => m.type() === 'error' && b.errors.push(m.text()));
  page.on('pageerror', (e) => b.errors.push('page error: ' + e.message));
  page.on('request', (r) => {
    const u = new URL(r.url());
    if (/^https?:$/.test(u.protocol) && u.origin !== server.origin) b.offOrigin.push(u.href);
  });
  return Object.assign(b, {
    goto: (path) => page.goto(server.origin + path).then(() => {}),
    reload: () => page.reload().then(() => {}),
    // The browser's own back (BiDi's traverseHistory); puppeteer then waits
    // for a navigation, which a step within the page never makes.
    back: () => Promise.race([page.goBack().catch(() => {}), new Promise((ok) => setTimeout(ok, 300))]),
    tap: (x, y) => page.touchscreen.tap(x, y),
    key: (k) => page.keyboard.press(k),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    screenshot: (file) => page.screenshot({ path: file }).then(() => {}),
    resize: (width, height) => page.setViewport({ width, height, deviceScaleFactor: PHONE.dpr, hasTouch: true, isMobile: true }),
    tabs: async () => (await browser.pages()).length,
    offline: (on) => server.cut(on),
    close: async () => {
      await browser.close();
      await server.cut(true);
    },
  });
}

// --- WebKitGTK: MiniBrowser through WebKitWebDriver, with selenium-webdriver ---
async function openWebKit(root) {
  const { Builder, Key } = await import('selenium-webdriver');
  const server = await Server.start(root);
  const display = process.env.DISPLAY ? null : await startXvfb();
  const port = await freePort();
  const env = { ...process.env, ...WEBKIT_SOUND };
  if (display) env.DISPLAY = display.name;
  const driverProcess = spawn(WEBKIT_DRIVER, [`--port=${port}`], { env, stdio: 'ignore' });
  const stop = () => {
    driverProcess.kill();
    if (display) display.process.kill();
  };
  let driver;
  try {
    await waitForPort(port);
    driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } })
      .build();
    await driver.manage().window().setRect({ x: 0, y: 0, width: PHONE.width, height: PHONE.height });
  } catch (e) {
    stop();
    throw e;
  }
  // selenium runs a function given as source with its arguments; the page's
  // promise is awaited by the driver itself.
  const evaluate = (fn, arg) => driver.executeScript(`return (${fn.toString()})(arguments[0]);`, arg);
  const KEYS = { Escape: Key.ESCAPE, Enter: Key.ENTER, Tab: Key.TAB, ' ': Key.SPACE, ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, Backspace: Key.BACK_SPACE };
  const b = base('webkit', server.origin, { touch: false, serviceWorkers: true, errors: null, offOrigin: null });
  return Object.assign(b, {
    goto: (path) => driver.get(server.origin + path),
    reload: () => driver.navigate().refresh(),
    back: () => driver.navigate().back(),
    tap: (x, y) => driver.actions({ async: true }).move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' })
      .press().release().perform(),
    key: (k) => driver.actions({ async: true }).sendKeys(KEYS[k] ?? k).perform(),
    evaluate,
    screenshot: async (file) => writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64')),
    // The window's outer size: the page gets what its toolbar leaves.
    resize: (width, height) => driver.manage().window().setRect({ width, height }),
    tabs: async () => (await driver.getAllWindowHandles()).length,
    offline: (on) => server.cut(on),
    close: async () => {
      try {
        await driver.quit();
      } finally {
        stop();
        await server.cut(true);
      }
    },
  });
}

function base(name, origin, fields) {
  return { name, origin, ...fields };
}

// The test server on 127.0.0.1 (a secure origin, so service workers run),
// on a port of its own; cut(true) closes it and every open connection,
// cut(false) opens it again on the same port.
class Server {
  static async start(root) {
    const s = new Server(root);
    await s.cut(false);
    s.origin = `http://127.0.0.1:${s.port}`;
    return s;
  }
  constructor(root) {
    this.root = root;
    this.port = 0;
    this.server = null;
  }
  async cut(on) {
    if (on && this.server) {
      const s = this.server;
      this.server = null;
      await new Promise((ok) => {
        s.close(ok);
        s.closeAllConnections();
      });
    } else if (!on && !this.server) {
      this.server = await serve(this.root, '127.0.0.1', this.port);
      this.port = this.server.address().port;
    }
  }
}

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.on('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

async function waitForPort(port, timeout = WAIT) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      const r = await fetch(`http://127.0.0.1:${port}/status`);
      if (r.ok) return;
    } catch { /* not listening yet */ }
    if (Date.now() > end) throw new Error(`WebKitWebDriver did not answer on port ${port}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A virtual display for MiniBrowser where there is none: Xvfb picks a free
// display number itself and writes it to the pipe we give it.
function startXvfb() {
  return new Promise((ok, fail) => {
    const p = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    let out = '';
    p.on('error', fail);
    p.on('exit', (code) => fail(new Error('Xvfb exited with ' + code)));
    p.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) ok({ name: ':' + out.trim(), process: p });
    });
  });
}
