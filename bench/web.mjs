// The phone build's budgets, measured in Debian's Chromium (run by hand:
//   node bench/web.mjs [build-web/site]
// after scripts/web --build-only; PLAYROOM_LOCALE=ja-JP for a browser in
// Japanese). It serves the page on 127.0.0.1 as
// scripts/web does (the build's brotli or gzip copies) and prints:
//  - the WebAssembly's size, and as served (brotli, or gzip);
//  - on a slow-4G profile (1.6 Mbit/s down, 150 ms round trip, 4x CPU
//    slowdown through the DevTools protocol), with nothing cached, the
//    median of three loads: when the page's own splash picture is painted,
//    bytes transferred before the engine's first frame, the time from
//    navigation to that frame and to the menu drawn and taking taps, and
//    the longest frame between them;
//  - without throttling, at 1080x1920 device pixels: the median time of one
//    frame's update plus canvas drawing on each scene;
//  - a 2048x1536 tablet turned (and back) on the menu and on a puzzle: the
//    longest frame's update plus drawing in the frames after each turn,
//    which lay the screen out again (budget 16 ms).
import { existsSync, readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { resolve } from 'node:path';
import { launch, player } from '../tests/web/page.mjs';
import { serve } from '../tests/web/serve.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const server = await serve(site, '127.0.0.1', 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launch();

const wasm = readFileSync(`${site}/playroom.wasm`);
const kb = (n) => (n / 1024).toFixed(0) + ' KB';
// As served: the build's brotli copy where it made one (every browser the
// tests cover takes it), gzip otherwise.
const served = existsSync(`${site}/playroom.wasm.br`) ? ['brotli', statSync(`${site}/playroom.wasm.br`).size]
  : ['gzipped', gzipSync(wasm, { level: 9 }).length];
console.log(`wasm: ${kb(wasm.length)}, ${served[0]} ${kb(served[1])} as served (budget 150 KB)`);

// The browser's language (its navigator.languages), e.g. PLAYROOM_LOCALE=ja-JP:
// the app fetches that language's names and face.
const locale = process.env.PLAYROOM_LOCALE || 'en-US';
console.log(`browser language: ${locale}`);
async function newPhone(viewport) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true, serviceWorkers: 'block', locale });
  const page = await context.newPage();
  const record = { lines: [] };
  page.on('console', (m) => record.lines.push(m.text()));
  return { context, page, record };
}

// --- slow 4G, cold, three loads: the median of each figure ---
async function coldLoad() {
  const app = await newPhone({ width: 360, height: 740 });
  const cdp = await app.context.newCDPSession(app.page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (0.75e6 / 8),
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let bytes = 0;
  let beforeFirst = null;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  cdp.on('Runtime.consoleAPICalled', (e) => {
    if (beforeFirst === null && e.args[0]?.value === 'web: first frame') beforeFirst = bytes;
  });
  await cdp.send('Runtime.enable');
  // The page's own splash: when its picture was painted (Element Timing).
  await app.page.addInitScript(() => {
    window.splashPainted = null;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        if (e.identifier === 'playroom-splash' && window.splashPainted === null) window.splashPainted = e.renderTime || e.loadTime;
      }
    }).observe({ type: 'element', buffered: true });
    // The gaps between animation frames once the engine has drawn its first.
    window.frameGaps = [];
    const raf = window.requestAnimationFrame.bind(window);
    let previous = null;
    window.requestAnimationFrame = (fn) => raf((now) => {
      if (performance.getEntriesByName('playroom-first-frame').length) {
        if (previous !== null && window.frameGaps.length < 2000) window.frameGaps.push(now - previous);
        previous = now;
      }
      fn(now);
    });
  });
  await app.page.goto(origin + '/');
  const p = player(app);
  await p.until('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('playroom-first-frame').length > 0), 60000);
  const first = await app.page.evaluate(() => performance.getEntriesByName('playroom-first-frame')[0].startTime);
  // The menu takes taps once it is the scene and drawn (not the loading state).
  const menu = await app.page.evaluate(() => new Promise((done) => {
    const look = () => (/scene: 1/.test(window.playroom.ask('scene')) && window.playroom.state().last === 1
      ? done(performance.now()) : requestAnimationFrame(look));
    look();
  }));
  const splash = await app.page.evaluate(() => window.splashPainted);
  // The longest frame after the first, up to the menu: the splash's game
  // time is real time only while none is over the frame-time cap.
  const longest = await app.page.evaluate(() => Math.max(0, ...window.frameGaps));
  await app.context.close();
  return { bytes: beforeFirst ?? bytes, first, menu, splash, longest };
}
{
  const loads = [];
  for (let i = 0; i < 3; i++) loads.push(await coldLoad());
  const median = (f) => {
    const v = loads.map(f).sort((a, b) => (a ?? Infinity) - (b ?? Infinity));
    return v[1];
  };
  const s = (ms) => (ms === null || ms === undefined ? 'none' : (ms / 1000).toFixed(2) + ' s');
  const each = (f) => loads.map((l) => s(f(l))).join(', ');
  console.log('slow 4G, nothing cached, median of three loads (each in brackets):');
  console.log(`  the page's splash picture on screen ${s(median((l) => l.splash))} after navigation [${each((l) => l.splash)}] (budget 0.5 s)`);
  console.log(`  ${kb(median((l) => l.bytes))} transferred before the engine's first frame [${loads.map((l) => kb(l.bytes)).join(', ')}] (budget 300 KB)`);
  console.log(`  the engine's first frame ${s(median((l) => l.first))} after navigation [${each((l) => l.first)}] (budget 1.8 s)`);
  console.log(`  the menu drawn and taking taps ${s(median((l) => l.menu))} after navigation [${each((l) => l.menu)}] (budget 3.6 s)`);
  console.log(`  the longest frame after the first ${median((l) => l.longest).toFixed(0)} ms [${loads.map((l) => l.longest.toFixed(0)).join(', ')} ms] (budget 100 ms)`);
}

// --- one frame at 1080x1920 device pixels, every scene ---
{
  const app = await newPhone({ width: 360, height: 640 });
  const p = player(app);
  await app.page.goto(origin + '/');
  const median = async () => {
    await app.page.evaluate(() => window.playroom.frameTimes.splice(0));
    await p.frames(180);
    const t = (await app.page.evaluate(() => window.playroom.frameTimes.slice())).sort((a, b) => a - b);
    return t[Math.floor(t.length / 2)];
  };
  const rows = [];
  const row = async (name) => rows.push([name, await median()]);
  await p.until('the splash', async () => (await p.state()).last === 1, 30000);
  await row('splash (0)');
  await p.inScene(1);
  await p.closeOverlays();
  // Every picture of the pack in first, so no row measures the loading state.
  await p.until('the pack loaded', () => app.page.evaluate(() => window.playroom.loaded() >= 0.999), 60000);
  await row('menu, sounds tab (1)');
  for (const tab of ['puzzle', 'memos', 'about']) {
    await p.tap('tabs/' + tab);
    await row(`menu, ${tab} tab (1)`);
  }
  await p.tap('tabs/music');
  await p.tap('musicPanel/board_farm');
  await p.inScene(2);
  await row('sound board (2)');
  await p.tap('back');
  await p.inScene(1);
  await p.closeOverlays();
  await p.tap('tabs/memos');
  await p.tap('memosPanel/set1');
  await p.inScene(3);
  await row('memory (3)');
  for (const [pic, level, n] of [['p1', 'easy', 4], ['p2', 'hard', 5], ['p3', 'very_hard', 6]]) {
    await p.tap((await p.targets()).has('home_btn') ? 'home_btn' : 'back_btn');
    await p.inScene(1);
    await p.closeOverlays();
    await p.tap('tabs/puzzle');
    await p.tap('puzzlePanel/' + pic);
    await p.tap('puzzlePanel/canvas/card/' + level);
    await p.inScene(n);
    await p.closeOverlays();
    await row(`puzzle ${level} (${n})`);
  }
  const size = await app.page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  console.log(`frame update + canvas draw at ${size[0]}x${size[1]}, median of 180 frames (budget 4 ms):`);
  for (const [name, ms] of rows) console.log(`  ${name.padEnd(24)} ${ms.toFixed(2)} ms`);
  await app.context.close();
}

// --- a tablet turned: 1024x768 CSS pixels at a device-pixel ratio of 2 ---
{
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, serviceWorkers: 'block' });
  const page = await context.newPage();
  const app = { context, page, record: { lines: [] } };
  const p = player(app);
  await page.goto(origin + '/');
  await p.inScene(1);
  await p.closeOverlays();
  await p.until('the pack loaded', () => page.evaluate(() => window.playroom.loaded() >= 0.999), 60000);
  const turn = async (width, height) => {
    await p.frames(30);
    await page.evaluate(() => window.playroom.frameTimes.splice(0));
    await page.setViewportSize({ width, height });
    await p.frames(10);
    return Math.max(...(await page.evaluate(() => window.playroom.frameTimes.slice())));
  };
  const rows = [];
  for (const [name, to] of [['menu', null], ['puzzle easy', 'easy']]) {
    if (to) {
      await p.tap('tabs/puzzle');
      await p.tap('puzzlePanel/p1');
      await p.tap('puzzlePanel/canvas/card/' + to);
      await p.inScene(4);
      await p.closeOverlays();
    }
    rows.push([`${name}, to portrait`, await turn(768, 1024)]);
    rows.push([`${name}, back to landscape`, await turn(1024, 768)]);
  }
  console.log('a tablet turned, 2048x1536 device pixels: the longest of the 10 frames after the turn (budget 16 ms):');
  for (const [name, ms] of rows) console.log(`  ${name.padEnd(28)} ${ms.toFixed(2)} ms`);
  await context.close();
}

await browser.close();
server.close();
