// A run of the browser's backs never leaves the app, in one browser engine
// (PLAYROOM_ENGINE: chromium, the default, firefox or webkit; see
// engines.mjs): on a sound board, on the menu, on a puzzle and with the
// grown-up gate up, every back reaches the app as its back key and the page
// stays on its own address. The menu's run is longer than the page's stack
// of back entries, so it holds only if the stack is topped up after a back.
//   PLAYROOM_SITE=build-web/site PLAYROOM_ENGINE=webkit node --test tests/web/back_test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { player } from './page.mjs';
import { available, openEngine } from './engines.mjs';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const ENGINE = process.env.PLAYROOM_ENGINE || 'chromium';
const skip = available(ENGINE) ? false : `${ENGINE} is not installed (scripts/setup installs it)`;

let b;
let p;
before(async () => {
  if (skip) return;
  b = await openEngine(ENGINE, SITE);
  p = player(b);
});
after(async () => b && b.close());

// Where the app is: a scene number, 'bye' on the good-bye screen, 'gone'
// once the page is left; and how many backs the page has heard.
const where = () => b.evaluate(() => window.playroom && {
  at: document.getElementById('bye').style.display === 'flex' ? 'bye'
    : Number(/scene: (\d+)/.exec(window.playroom.ask('scene'))?.[1] ?? -1),
  backs: window.playroom.state().backs,
}).catch(() => null).then((s) => s || { at: 'gone', backs: -1 });

// The browser's back, as a user presses it: done once the page has heard it
// or is gone (a driver's back may wait in vain for a step within the page).
async function back() {
  const { backs } = await where();
  const going = b.back().catch(() => {});
  const heard = p.until('the back heard', async () => (await where()).backs !== backs, 3000).catch(() => {});
  await Promise.race([going, heard]);
  await heard;
}

// Each run starts with a touch or a few, as a child's play does, then backs
// in a row with no touch between them. A back on a board or a puzzle goes to
// the menu. With the gate up, the first back closes it and the second is the
// about tab's own back: the app quits to its good-bye screen, which hears
// the backs after it but no longer tops the stack up, so that a grown-up
// leaves by a few more.
const RUNS = [
  { name: 'sound board', taps: ['musicPanel/board_birds'], backs: 3 },
  { name: 'menu', taps: ['tabs/puzzle'], backs: 12 },
  { name: 'puzzle', taps: ['puzzlePanel/p2', 'puzzlePanel/canvas/card/easy'], backs: 3 },
  { name: 'gate', taps: ['tabs/about', 'aboutPanel/app3'], backs: 4 },
];

test('a run of backs never leaves the app', { skip }, async () => {
  await b.goto('/');
  await p.inScene(1);
  await p.closeOverlays();
  const home = await b.evaluate(() => location.href);
  const runs = [];
  for (const run of RUNS) {
    for (const path of run.taps) await p.tap(path);
    const before = (await where()).backs;
    const seen = [];
    for (let i = 0; i < run.backs; i++) {
      await back();
      const now = await where();
      // A screen of the app (its scene number), the good-bye screen or gone.
      seen.push(typeof now.at === 'number' ? (now.at >= 0 ? 'app' : 'none') : now.at);
    }
    runs.push([run.name, seen.join(' '), (await where()).backs - before]);
    if (seen.at(-1) === 'gone') break; // the runs after it are not played
    await p.closeOverlays();
  }
  const app = (n) => Array(n).fill('app').join(' ');
  assert.deepEqual(runs, [
    ['sound board', app(3), 3],
    ['menu', app(12), 12],
    ['puzzle', app(3), 3],
    ['gate', 'app bye bye bye', 4],
  ]);
  assert.equal(await b.evaluate(() => location.href), home);
});
