// The phone build's budgets, measured in Debian's Chromium (run by hand:
//   node bench/web.mjs [build-web/site] [--turn]
// after scripts/web --build-only; --turn measures the tablet's turn only,
// --load the slow-4G loads only; --gpu-stand-in gives Chromium a GPU made in
// software (SwiftShader), as a stand-in for a phone or tablet that has one:
// this machine has none, so the compositor and the canvas work on the CPU;
// PLAYROOM_LOCALE=ja-JP for a browser in Japanese). It serves the page on
// 127.0.0.1 as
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

const args = process.argv.slice(2);
const turnOnly = args.includes('--turn');
const loadOnly = args.includes('--load');
const site = resolve(args.find((a) => !a.startsWith('--')) || 'build-web/site');
const server = await serve(site, '127.0.0.1', 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const gpuStandIn = args.includes('--gpu-stand-in');
const browser = await launch(gpuStandIn ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : []);
if (gpuStandIn) console.log('Chromium with a software GPU (SwiftShader): a stand-in for a device with a GPU');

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

if (!turnOnly) {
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
    // The engine's step and drawing in the frame that swapped the menu in.
    const handover = await app.page.evaluate(() => performance.getEntriesByName('playroom-handover')[0]?.duration ?? null);
    await app.context.close();
    return { bytes: beforeFirst ?? bytes, first, menu, splash, longest, handover };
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
    const ms = (v) => (v === null || v === undefined ? 'none' : v.toFixed(0));
    console.log(`  the handover frame's step ${ms(median((l) => l.handover))} ms [${loads.map((l) => ms(l.handover)).join(', ')} ms]`);
  }

  // --- one frame at 1080x1920 device pixels, every scene ---
  if (!loadOnly) {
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

}

// --- a tablet turned: 1024x768 CSS pixels at a device-pixel ratio of 2 ---
if (!loadOnly) {
// Five turns each way on the menu and on a puzzle. A turn's figure is the
// longest of the frames after it (the turn's own frame, which lays the
// screen out again), as the page times a frame: the engine's update and the
// canvas drawing, the page's canvas resize included. Each row gives the
// first turn that way (the worst: a shape not drawn before) and the median
// of the five. Beside it, from Chromium's trace, the longest main-thread
// frame after the turn (the animation frame, style, layout and the commit
// of the canvas to the compositor) against the median of the frames before
// it: the browser's own share, which a software compositor as here (no GPU)
// makes large in every frame.
{
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, serviceWorkers: 'block', locale });
  const page = await context.newPage();
  const app = { context, page, record: { lines: [] } };
  const p = player(app);
  await page.goto(origin + '/');
  await p.inScene(1);
  await p.closeOverlays();
  await p.until('the pack loaded', () => page.evaluate(() => window.playroom.loaded() >= 0.999), 60000);
  // The page's main-thread frames in a trace (ms), before and after the mark 'turn'.
  const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const mainFrames = (trace) => {
    const events = JSON.parse(trace).traceEvents;
    const main = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain')
      .map((e) => `${e.pid}:${e.tid}`));
    const at = Math.min(...events.filter((e) => e.name === 'turn').map((e) => e.ts));
    const frames = events.filter((e) => e.ph === 'X' && e.name === 'ProxyMain::BeginMainFrame' && main.has(`${e.pid}:${e.tid}`));
    return { before: frames.filter((e) => e.ts < at).map((e) => e.dur / 1000), after: frames.filter((e) => e.ts >= at).map((e) => e.dur / 1000) };
  };
  const turn = async (width, height) => {
    await p.frames(30);
    await browser.startTracing(page, { categories: ['cc', 'blink', 'blink.user_timing', 'toplevel'] });
    await p.frames(10);
    await page.evaluate(() => {
      window.playroom.frameTimes.splice(0);
      performance.mark('turn');
    });
    await page.setViewportSize({ width, height });
    await p.frames(10);
    const { before, after } = mainFrames((await browser.stopTracing()).toString());
    const script = Math.max(...(await page.evaluate(() => window.playroom.frameTimes.slice())));
    return { script, main: Math.max(...after), steady: median(before) };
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
    const ways = [[`${name}, to portrait`, 768, 1024, []], [`${name}, back to landscape`, 1024, 768, []]];
    for (let i = 0; i < 5; i++) for (const [, w, h, got] of ways) got.push(await turn(w, h));
    for (const [label, , , got] of ways) rows.push([label, got]);
  }
  console.log('a tablet turned, 2048x1536 device pixels, five turns each way: the turn\'s frame (budget 16 ms), first turn and median;');
  console.log('  the longest main-thread frame after the turn (trace) against the median frame before it, medians:');
  const f = (ms) => ms.toFixed(2).padStart(6) + ' ms';
  for (const [name, got] of rows) {
    console.log(`  ${name.padEnd(28)} first ${f(got[0].script)}, median ${f(median(got.map((g) => g.script)))}` +
      ` | main thread ${f(median(got.map((g) => g.main)))} against ${f(median(got.map((g) => g.steady)))}`);
  }
  await context.close();
}
}

await browser.close();
server.close();
