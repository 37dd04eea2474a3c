// The phone build played by real taps in one browser engine (PLAYROOM_ENGINE:
// chromium, the default, firefox or webkit; see engines.mjs): every screen, a
// sound through Web Audio, a puzzle solved, a memory game won, a link
// stopped at the gate, the back gesture, and a reload with the network cut
// once the service worker holds the build. No console error and no request
// off the origin, where the engine's automation reports them.
//   PLAYROOM_SITE=build-web/site PLAYROOM_ENGINE=firefox node --test tests/web/browser_test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ORIGIN, line as recordLine, phone, player } from './page.mjs';
import { PHONE, available, openEngine } from './engines.mjs';
import { solve3x3 } from './solve.mjs';
import { compare } from './compare.mjs';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const ENGINE = process.env.PLAYROOM_ENGINE || 'chromium';
const DRIVER = resolve(process.env.PLAYROOM_DRIVER || 'build/playroom');
const SHOTS = resolve(process.env.PLAYROOM_SHOTS || 'build-web/screenshots');
const skip = available(ENGINE) ? false : `${ENGINE} is not installed (scripts/setup installs it)`;

let b; // the engine (engines.mjs)
let p; // the player over it (page.mjs)
before(async () => {
  if (skip) return;
  b = await openEngine(ENGINE, SITE);
  p = player(b);
});
after(async () => b && b.close());

// The page paints the splash itself before the app's script arrives; the
// engine's first frame draws the same screen over it. In Chromium, which can
// hold the script back: a phone of its own, so that this load counts for
// nothing the later tests see (launches, saved state).
test('the page\'s own splash and the engine\'s first frame agree', { skip: skip || (ENGINE !== 'chromium' && 'Chromium only') }, async () => {
  const own = await phone(b.page.context().browser(), SITE, { initScript: hashSplashFrames });
  const { page, record } = own;
  mkdirSync(SHOTS, { recursive: true });
  let release;
  const held = new Promise((ok) => (release = ok));
  await page.route('**/playroom.js', async (route) => { await held; return route.fallback(); });
  await page.goto(ORIGIN + '/', { waitUntil: 'commit' });
  await page.waitForFunction(() => document.querySelector('#splash img')?.complete);
  await page.screenshot({ path: join(SHOTS, 'page-splash.png') });
  const from = record.lines.length;
  release();
  await recordLine(record, 'web: first frame', { from });
  await page.screenshot({ path: join(SHOTS, 'engine-splash.png') });
  assert.equal(await page.evaluate(() => document.getElementById('splash')), null, 'the page\'s splash is gone');
  // The splash's first frames hand the same picture over again (the page
  // makes the canvas's buffers ahead with them): not a pixel changes.
  await page.waitForFunction(() => window.splashHashes.length >= 8, null, { timeout: 20000 });
  const hashes = await page.evaluate(() => window.splashHashes);
  assert.ok(hashes.some(([warmed]) => warmed >= 4), `the buffers made ahead: ${JSON.stringify(hashes)}`);
  assert.equal(new Set(hashes.map(([, h]) => h)).size, 1, `the splash as drawn first, frame for frame: ${JSON.stringify(hashes)}`);
  await own.context.close();
  const d = await compare(b.evaluate, join(SHOTS, 'page-splash.png'), join(SHOTS, 'engine-splash.png'));
  assert.ok(d.sameSize, `sizes ${d.sizes}`);
  assert.ok(d.mean < 6 && d.far < 0.03, `mean difference ${d.mean.toFixed(2)}, ${(d.far * 100).toFixed(2)}% of pixels far apart`);
});

// The canvas's pixels (a hash) after each of the first dozen frames the
// splash has drawn, with how many buffers the page had made ahead by then.
function hashSplashFrames() {
  window.splashHashes = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (fn) => raf((t) => {
    fn(t);
    const pr = window.playroom;
    if (!pr || pr.state().drawn < 1 || window.splashHashes.length >= 12 || !/scene: 0/.test(pr.ask('scene'))) return;
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 2166136261;
    for (let i = 0; i < data.length; i += 4) h = Math.imul(h ^ (data[i] | (data[i + 1] << 8) | (data[i + 2] << 16)), 16777619);
    window.splashHashes.push([pr.state().warmed, h >>> 0]);
  });
}

test('splash to menu, every tab, a sound board with a sound, and back', { skip }, async () => {
  const { line, inScene, closeOverlays, tap, query, until, state } = p;
  await b.goto('/');
  await line('web: first frame');
  await line('log: A');
  await inScene(1);
  await closeOverlays();
  for (const [tab, panel] of [['puzzle', 'puzzlePanel'], ['memos', 'memosPanel'], ['about', 'aboutPanel'], ['music', 'musicPanel']]) {
    await tap('tabs/' + tab);
    assert.match(await query(panel), /active=1/, panel);
  }
  await tap('musicPanel/board_birds');
  await inScene(2);
  const from = await p.mark();
  await tap('groups/birds/owl');
  await line(/^sound: /, { from });
  // Decoded and started on the page's Web Audio context, which the first
  // tap unlocked and which runs (engines.mjs gives every engine a sound
  // output that keeps time).
  await until('a sound started through Web Audio', async () => (await state()).sounds >= 1);
  assert.equal((await state()).audio, 'running', 'the first tap unlocked the audio');
  await tap('back');
  await inScene(1);
  await closeOverlays();
});

// What an iPhone or iPad (and any phone) needs of the page itself: the
// home screen's icon and metas, a page that neither zooms, scrolls, pulls
// to refresh nor selects under a child's fingers, and an installed app that
// may turn with the device.
test('the page keeps still under fingers, and installs with its icon, either way up', { skip }, async () => {
  const page = await b.evaluate(async () => {
    const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.content;
    const icon = new Image();
    icon.src = document.querySelector('link[rel="apple-touch-icon"]').href;
    await icon.decode();
    const style = (e) => {
      const c = getComputedStyle(e);
      return [c.touchAction, c.overscrollBehaviorY, c.userSelect || c.webkitUserSelect, c.position];
    };
    const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
    return { capable: meta('apple-mobile-web-app-capable'), viewport: meta('viewport'), icon: [icon.naturalWidth, icon.naturalHeight],
      html: style(document.documentElement), body: style(document.body), orientation: manifest.orientation, display: manifest.display };
  });
  assert.equal(page.capable, 'yes');
  assert.match(page.viewport, /user-scalable=no/);
  assert.deepEqual(page.icon, [180, 180]);
  assert.deepEqual(page.html.slice(0, 3), ['none', 'none', 'none']);
  assert.deepEqual(page.body, ['none', 'none', 'none', 'fixed']);
  assert.equal(page.orientation, 'any');
  assert.equal(page.display, 'standalone');
});

// The screen's size in device pixels, as the app counts them.
const screenSize = () => b.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
// A screenshot of the page beside the headless driver's of the same screen
// (drawn by SDL's software renderer), both in PLAYROOM_SHOTS: layout,
// pictures and colours agree; glyphs may differ. Chromium's only: the other
// engines' screenshots are of the window at its own scale.
async function agrees(name, driverScript) {
  await b.screenshot(join(SHOTS, `browser-${name}.png`));
  const size = await screenSize();
  execFileSync(DRIVER, ['--headless', '--seed', '1', '--size', `${size[0]}x${size[1]}`, '--script', '-'], {
    input: driverScript + `screenshot ${join(SHOTS, `driver-${name}.png`)}\n`,
  });
  const d = await compare(b.evaluate, join(SHOTS, `browser-${name}.png`), join(SHOTS, `driver-${name}.png`));
  assert.ok(d.sameSize, `${name}: sizes ${d.sizes}`);
  assert.ok(d.mean < 6 && d.far < 0.03, `${name}: mean difference ${d.mean.toFixed(2)}, ${(d.far * 100).toFixed(2)}% of pixels far apart`);
}
const compared = skip || (!existsSync(DRIVER) && 'no native playroom binary at ' + DRIVER) ||
  (ENGINE !== 'chromium' && 'compared in Chromium only');

test('screenshots agree with the headless driver', { skip: compared }, async () => {
  const { tap, closeOverlays } = p;
  mkdirSync(SHOTS, { recursive: true });
  for (const [name, tab] of [['menu-sounds', 'music'], ['menu-puzzles', 'puzzle'], ['menu-memory', 'memos'], ['menu-about', 'about']]) {
    await tap('tabs/' + tab);
    await closeOverlays();
    await agrees(name, `wait 2.2\ntap-object tabs/${tab}\nframes 30\n`);
  }
});

test('a 3x3 puzzle shuffled and solved by taps to the win dialog', { skip }, async () => {
  const { tap, inScene, closeOverlays, until, ask, targets } = p;
  await tap('tabs/puzzle');
  await tap('puzzlePanel/p2');
  await tap('puzzlePanel/canvas/card/easy');
  await inScene(4);
  await closeOverlays();
  // The picture before the shuffle, cut into its nine cells, as the driver draws it.
  if (!compared) {
    await agrees('puzzle-easy', 'wait 2.2\ntap-object tabs/puzzle\nframes 2\ntap-object puzzlePanel/p2\nframes 2\n' +
      'tap-object puzzlePanel/canvas/card/easy\nframes 60\n');
  }
  await tap('randmize_btn');
  const shuffled = await p.board3x3();
  assert.notDeepEqual(shuffled, [0, 1, 2, 3, 4, 5, 6, 7, 8], 'shuffled');
  // The phone turned mid-game: the page passes its new size, the board is
  // laid out beside its buttons and played on by taps where it now stands.
  const before = (await targets()).get('playing_puzzle/cell0');
  const portrait = await b.evaluate(shownCanvas);
  await b.evaluate(() => { document.getElementById('screen').dataset.shape = 'portrait'; });
  await b.resize(PHONE.height, PHONE.width);
  await until('the puzzle laid out for landscape', async () => {
    const t = (await targets()).get('playing_puzzle/cell0');
    return t && t.x !== before.x;
  });
  const board = await p.board3x3();
  assert.deepEqual(board, shuffled, 'the turn kept the board');
  const [w, h] = await screenSize();
  for (const [name, t] of await targets()) {
    assert.ok(t.x >= 0 && t.y >= 0 && t.x + t.w <= w + 0.5 && t.y + t.h <= h + 0.5, `${name} on screen`);
  }
  // The canvas shown in landscape is the one drawn: it follows the game.
  const landscape = await b.evaluate(shownCanvas);
  assert.equal(landscape.count, 1, 'one canvas shown');
  for (const k of solve3x3(board)) await tap('playing_puzzle/cell' + k);
  await until('the win dialog', async () => /title="Congratulation"/.test(await ask('windows')));
  assert.notEqual((await b.evaluate(shownCanvas)).pixels, landscape.pixels, 'the shown canvas shows the game played');
  await tap('gui/Exit');
  await inScene(1);
  await b.resize(PHONE.width, PHONE.height);
  await closeOverlays();
  // Turned back, the page shows the canvas it kept for portrait, drawn
  // again: the menu, not the puzzle it held.
  await until('the portrait canvas shown', async () => (await b.evaluate(shownCanvas)).size === portrait.size);
  const back = await b.evaluate(shownCanvas);
  assert.equal(back.count, 1, 'one canvas shown');
  assert.equal(back.shape, 'portrait', 'the canvas kept for portrait shown again');
  assert.notEqual(back.pixels, portrait.pixels, 'the kept canvas drawn again, not shown as it was');
});

// The canvases shown (the one with the id 'screen' first): how many, the
// first's size, the shape a test marked it with, and a hash of its pixels.
function shownCanvas() {
  const shown = [...document.querySelectorAll('canvas')].filter((c) => getComputedStyle(c).display !== 'none');
  const c = shown.find((s) => s.id === 'screen') || shown[0];
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 2166136261;
  for (let i = 0; i < data.length; i += 4) h = Math.imul(h ^ (data[i] | (data[i + 1] << 8) | (data[i + 2] << 16)), 16777619);
  return { count: shown.length, size: `${c.width}x${c.height}`, shape: c.dataset.shape || '', pixels: h >>> 0 };
}

test('a whole memory game won', { skip }, async () => {
  const { tap, inScene, closeOverlays, until, ask, line } = p;
  await tap('tabs/memos');
  await tap('memosPanel/set1');
  await inScene(3);
  await closeOverlays();
  // The deal shows every face before START: the pairs, by picture.
  const dealt = await p.deal();
  assert.equal(dealt.pairs.length, 12);
  assert.ok(dealt.pairs.every((pair) => pair.length === 2));
  assert.equal(dealt.cards.length, 24);
  await tap('Start_btn');
  const from = await p.mark();
  await p.tapPairs(dealt);
  await line('log: You Won', { from });
  await until('the win dialog', async () => /title="Congratulation"/.test(await ask('windows')));
});

test('a link on the about page waits behind the gate; the back gesture closes it, then quits', { skip }, async () => {
  const { tap, inScene, closeOverlays, until, targets, line, lines } = p;
  await tap('gui/Exit');
  await inScene(1);
  await closeOverlays();
  await tap('tabs/about');
  const from = await p.mark();
  await tap('aboutPanel/app3');
  await line(/^gate: shown for https?:/, { from });
  assert.ok((await targets()).has('gate/close'));
  assert.ok(!lines.slice(from).some((l) => l.startsWith('url: ')), 'no address opened');
  assert.equal(await b.tabs(), 1, 'no new tab');
  // The back gesture: the browser's back reaches the app as its back key,
  // and the page stays where it is.
  await b.back();
  await line('gate: closed', { from });
  assert.ok(!(await targets()).has('gate/close'));
  // On the about tab it quits: a good-bye screen, which a tap leaves for a
  // new start. (A touch in between gives back its history entry again:
  // browsers pass over entries pushed without one.)
  await tap('tabs/about');
  await b.back();
  await line('quit', { from });
  assert.equal(await b.evaluate(() => location.origin), b.origin);
  await until('the good-bye screen', () => b.evaluate(() => getComputedStyle(document.getElementById('bye')).display !== 'none'));
  const again = await p.mark();
  await b.tap(...(await b.evaluate(() => [innerWidth / 2, innerHeight / 2])));
  await line('log: B', { from: again });
  await inScene(1);
  await closeOverlays();
});

test('offline: a reload with the network cut plays from the service worker', { skip }, async (t) => {
  if (!b.serviceWorkers) return t.skip(`${ENGINE}'s automation runs no service worker`);
  const { tap, inScene, closeOverlays, until, line } = p;
  await b.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await until('the build held', () => b.evaluate(async () => {
    const names = await caches.keys();
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length > 200;
  }));
  await b.offline(true);
  const from = await p.mark();
  await b.reload();
  await line('web: first frame', { from });
  await inScene(1);
  await closeOverlays();
  await tap('tabs/puzzle');
  await tap('puzzlePanel/p7');
  await tap('puzzlePanel/canvas/card/hard');
  await inScene(5);
  await b.offline(false);
});

test('no console error and no request off the origin', { skip }, (t) => {
  if (b.errors) assert.deepEqual(b.errors, []);
  else t.diagnostic(`${ENGINE}'s automation reports no console errors`);
  if (b.offOrigin) assert.deepEqual(b.offOrigin, []);
  else t.diagnostic(`${ENGINE}'s automation reports no requests`);
});

