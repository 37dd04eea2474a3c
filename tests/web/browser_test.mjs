// The phone build in Debian's Chromium, played by real taps on a 360x740
// phone screen (device-pixel ratio 3, touch): every screen, a sound through
// Web Audio, a puzzle solved, a memory game won, a link stopped at the gate,
// the back gesture, and a reload with the network cut once the service
// worker holds the build. No console error and no request off the origin.
//   PLAYROOM_SITE=build-web/site node --test tests/web/browser_test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ORIGIN, launch, line, phone, player } from './page.mjs';
import { solve3x3 } from './solve.mjs';
import { compare } from './compare.mjs';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const DRIVER = resolve(process.env.PLAYROOM_DRIVER || 'build/playroom');
const SHOTS = resolve(process.env.PLAYROOM_SHOTS || 'build-web/screenshots');
let browser;
let app;

before(async () => {
  browser = await launch();
  app = await phone(browser, SITE);
  bind();
});
after(async () => browser && browser.close());

let ask, targets, until, scene, inScene, tap, closeOverlays, query;
const bind = () => ({ ask, targets, until, scene, inScene, tap, closeOverlays, query } = player(app));


test('splash to menu, every tab, a sound board with a sound, and back', async () => {
  const { page, record } = app;
  await page.goto(ORIGIN + '/');
  await line(record, 'web: first frame');
  await line(record, 'log: A');
  await inScene(1);
  await closeOverlays();
  for (const [tab, panel] of [['puzzle', 'puzzlePanel'], ['memos', 'memosPanel'], ['about', 'aboutPanel'], ['music', 'musicPanel']]) {
    await tap('tabs/' + tab);
    assert.match(await query(panel), /active=1/, panel);
  }
  await tap('musicPanel/board_birds');
  await inScene(2);
  const from = record.lines.length;
  await tap('groups/birds/owl');
  await line(record, /^sound: /, { from });
  await until('a sound playing through Web Audio', async () => (await page.evaluate(() => window.playroom.state())).sounds >= 1);
  await tap('back');
  await inScene(1);
  await closeOverlays();
});

// The same screens from the browser and from the headless driver (whose
// screenshots SDL's software renderer draws), saved side by side in
// PLAYROOM_SHOTS: layout, pictures and colours agree; glyphs may differ.
test('screenshots agree with the headless driver', async (t) => {
  if (!existsSync(DRIVER)) return t.skip('no native playroom binary at ' + DRIVER);
  mkdirSync(SHOTS, { recursive: true });
  const { page } = app;
  const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  let script = 'wait 2.2\n';
  const screens = [['menu-sounds', 'music'], ['menu-puzzles', 'puzzle'], ['menu-memory', 'memos'], ['menu-about', 'about']];
  for (const [name, tab] of screens) {
    await tap('tabs/' + tab);
    await closeOverlays();
    await page.screenshot({ path: join(SHOTS, `browser-${name}.png`) });
    script += `tap-object tabs/${tab}\nframes 30\nscreenshot ${join(SHOTS, `driver-${name}.png`)}\n`;
  }
  execFileSync(DRIVER, ['--headless', '--seed', '1', '--size', `${size[0]}x${size[1]}`, '--script', '-'], { input: script });
  for (const [name] of screens) {
    const d = await compare(browser, join(SHOTS, `browser-${name}.png`), join(SHOTS, `driver-${name}.png`));
    assert.ok(d.sameSize, `${name}: sizes ${d.sizes}`);
    assert.ok(d.mean < 6 && d.far < 0.03, `${name}: mean difference ${d.mean.toFixed(2)}, ${(d.far * 100).toFixed(2)}% of pixels far apart`);
  }
});

test('a 3x3 puzzle shuffled and solved by taps to the win dialog', async () => {
  const { record } = app;
  await tap('tabs/puzzle');
  await tap('puzzlePanel/p2');
  await tap('puzzlePanel/canvas/card/easy');
  await inScene(4);
  await closeOverlays();
  // The picture before the shuffle, cut into its nine cells, as the driver draws it.
  if (existsSync(DRIVER)) {
    await app.page.screenshot({ path: join(SHOTS, 'browser-puzzle-easy.png') });
    const size = await app.page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
    execFileSync(DRIVER, ['--headless', '--seed', '1', '--size', `${size[0]}x${size[1]}`, '--script', '-'], {
      input: 'wait 2.2\ntap-object tabs/puzzle\nframes 2\ntap-object puzzlePanel/p2\nframes 2\n' +
        `tap-object puzzlePanel/canvas/card/easy\nframes 60\nscreenshot ${join(SHOTS, 'driver-puzzle-easy.png')}\n`,
    });
    const d = await compare(browser, join(SHOTS, 'browser-puzzle-easy.png'), join(SHOTS, 'driver-puzzle-easy.png'));
    assert.ok(d.sameSize && d.mean < 6 && d.far < 0.03, `puzzle: ${JSON.stringify(d)}`);
  }
  await tap('randmize_btn');
  const shuffled = await readBoard();
  assert.notDeepEqual(shuffled, [0, 1, 2, 3, 4, 5, 6, 7, 8], 'shuffled');
  // The phone turned mid-game: the page passes its new size, the board is
  // laid out beside its buttons and played on by taps where it now stands.
  const before = (await targets()).get('playing_puzzle/cell0');
  await app.page.setViewportSize({ width: 740, height: 360 });
  await until('the puzzle laid out for landscape', async () => {
    const t = (await targets()).get('playing_puzzle/cell0');
    return t && t.x !== before.x;
  });
  const board = await readBoard();
  assert.deepEqual(board, shuffled, 'the turn kept the board');
  for (const [name, t] of await targets()) {
    assert.ok(t.x >= 0 && t.y >= 0 && t.x + t.w <= 2220.5 && t.y + t.h <= 1080.5, `${name} on screen`);
  }
  for (const k of solve3x3(board)) await tap('playing_puzzle/cell' + k);
  await until('the win dialog', async () => /title="Congratulation"/.test(await ask('windows')));
  await tap('gui/Exit');
  await inScene(1);
  await app.page.setViewportSize({ width: 360, height: 740 });
  await closeOverlays();
});

// The board as the sprites show it: cell k shows picture piece p (or the
// empty tile, as 8).
async function readBoard() {
  const board = [];
  for (let k = 0; k < 9; k++) {
    const q = await query('playing_puzzle/#' + k);
    const m = /sprite=\S*#(\d+)/.exec(q);
    board.push(/sprite=\S*empty/.test(q) ? 8 : Number(m[1]));
  }
  return board;
}

test('a whole memory game won', async () => {
  const { record } = app;
  await tap('tabs/memos');
  await tap('memosPanel/set1');
  await inScene(3);
  await closeOverlays();
  // The deal shows every face before START: the pairs, by picture.
  const faces = new Map();
  for (let k = 0; k < 24; k++) {
    const sprite = /sprite=(\S+)/.exec(await query('memos/#' + k))[1];
    faces.set(sprite, [...(faces.get(sprite) || []), k]);
  }
  assert.equal(faces.size, 12);
  const cards = [...(await targets()).keys()].filter((p) => p.startsWith('memos/card'));
  assert.equal(cards.length, 24);
  await tap('Start_btn');
  const from = record.lines.length;
  for (const [, [a, b]] of faces) {
    await tap(cards[a]);
    await tap(cards[b]);
  }
  await line(record, 'log: You Won', { from });
  await until('the win dialog', async () => /title="Congratulation"/.test(await ask('windows')));
});

test('a link on the about page waits behind the gate; the back gesture closes it, then quits', async () => {
  const { page, record } = app;
  await tap('gui/Exit');
  await inScene(1);
  await closeOverlays();
  await tap('tabs/about');
  const from = record.lines.length;
  await tap('aboutPanel/app3');
  await line(record, /^gate: shown for https?:/, { from });
  assert.ok((await targets()).has('gate/close'));
  assert.ok(!record.lines.slice(from).some((l) => l.startsWith('url: ')), 'no address opened');
  assert.equal(page.context().pages().length, 1, 'no new tab');
  // The back gesture: the browser's back reaches the app as its back key,
  // and the page stays where it is.
  await page.goBack();
  await line(record, 'gate: closed', { from });
  assert.ok(!(await targets()).has('gate/close'));
  // On the about tab it quits: a good-bye screen, which a tap leaves for a
  // new start. (A touch in between gives back its history entry again:
  // browsers pass over entries pushed without one.)
  await tap('tabs/about');
  await page.goBack();
  await line(record, 'quit', { from });
  assert.equal(new URL(page.url()).origin, ORIGIN);
  await until('the good-bye screen', () => page.isVisible('#bye'));
  const again = record.lines.length;
  await page.touchscreen.tap(180, 370);
  await line(record, 'log: B', { from: again });
  await inScene(1);
  await closeOverlays();
});

test('offline: a reload with the network cut plays from the service worker', async () => {
  const { page, record, context } = app;
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until('the build held', () => page.evaluate(async () => {
    const names = await caches.keys();
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length > 200;
  }));
  record.offline = true;
  await context.setOffline(true);
  const from = record.lines.length;
  await page.reload();
  await line(record, 'web: first frame', { from });
  await inScene(1);
  await closeOverlays();
  await tap('tabs/puzzle');
  await tap('puzzlePanel/p7');
  await tap('puzzlePanel/canvas/card/hard');
  await inScene(5);
  await context.setOffline(false);
  record.offline = false;
});

test('no console error and no request off the origin', () => {
  assert.deepEqual(app.record.errors, []);
  assert.deepEqual(app.record.offOrigin, []);
});

// The page paints the splash itself before the app's script arrives; the
// engine's first frame draws the same screen over it.
// A phone of its own, so that this load counts for nothing the later tests
// see (launches, saved state).
test('the page\'s own splash and the engine\'s first frame agree', async () => {
  const own = await phone(browser, SITE);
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
  await line(record, 'web: first frame', { from });
  await page.screenshot({ path: join(SHOTS, 'engine-splash.png') });
  assert.equal(await page.evaluate(() => document.getElementById('splash')), null, 'the page\'s splash is gone');
  await own.context.close();
  const d = await compare(browser, join(SHOTS, 'page-splash.png'), join(SHOTS, 'engine-splash.png'));
  assert.ok(d.sameSize, `sizes ${d.sizes}`);
  assert.ok(d.mean < 6 && d.far < 0.03, `mean difference ${d.mean.toFixed(2)}, ${(d.far * 100).toFixed(2)}% of pixels far apart`);
});
