// A browser that decodes no Ogg (Safari before 18.4 on an older iPad), as
// Chromium shows it when Web Audio and the media element refuse Ogg: the
// page finds that out once, at start, and plays every board sound and every
// effect from the MP3 the build made beside it. Each sound is heard when
// the page's own audio path has decoded it and started it.
//   PLAYROOM_SITE=build-web/site node --test tests/web/no_ogg_test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { player } from './page.mjs';
import { available, openEngine } from './engines.mjs';
import { solve3x3 } from './solve.mjs';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const skip = available('chromium') ? false : 'Chromium is not installed (scripts/setup installs it)';
// Runs in the page before any of its scripts.
const NO_OGG = `(() => {
  // Room for every file the run fetches (the default keeps 250).
  performance.setResourceTimingBufferSize(5000);
  window.refusedOgg = 0;
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function (data, ok, fail) {
    const head = data && data.byteLength >= 4 ? String.fromCharCode(...new Uint8Array(data, 0, 4)) : '';
    if (head !== 'OggS') return decode.call(this, data, ok, fail);
    window.refusedOgg++;
    const e = new DOMException('Ogg cannot be decoded here', 'EncodingError');
    if (fail) setTimeout(() => fail(e));
    return Promise.reject(e);
  };
  const can = HTMLMediaElement.prototype.canPlayType;
  HTMLMediaElement.prototype.canPlayType = function (type) { return /ogg/i.test(type) ? '' : can.call(this, type); };
})();`;

let b;
let p;
before(async () => {
  if (skip) return;
  b = await openEngine('chromium', SITE, { initScript: NO_OGG });
  p = player(b);
});
after(async () => b && b.close());

// The sound a tap asked for (its `sound:` line), heard: decoded and started.
async function heardAfter(from) {
  const i = await p.line(/^sound: /, { from });
  const path = p.lines[i].slice('sound: '.length);
  await p.until(`${path} heard`, async () => (await b.evaluate(() => window.playroom.heard()))[path] >= 1);
  return path;
}

test('without Ogg every board sound and every effect is heard, as MP3', { skip }, async () => {
  const { tap, inScene, closeOverlays, targets, until, ask } = p;
  await b.goto('/');
  await inScene(1);
  await closeOverlays();
  const boot = await b.evaluate(() => fetch('boot.json').then((r) => r.json()));
  const sounds = boot.files.filter((f) => f.startsWith('sounds/'));
  // Every board, every tile.
  const boards = [...(await targets()).keys()].filter((t) => t.startsWith('musicPanel/board_'));
  assert.equal(boards.length, 6);
  for (const board of boards) {
    await closeOverlays();
    await tap(board);
    await inScene(2);
    for (const tile of [...(await targets()).keys()].filter((t) => t.startsWith('groups/'))) {
      const from = await p.mark();
      await tap(tile);
      await heardAfter(from);
    }
    await tap('back');
    await inScene(1);
  }
  // The effects: a 3x3 puzzle with a piece that cannot move, solved; a
  // memory game with a miss, won.
  await closeOverlays();
  await tap('tabs/puzzle');
  await tap('puzzlePanel/p2');
  await tap('puzzlePanel/canvas/card/easy');
  await inScene(4);
  await closeOverlays();
  await tap('randmize_btn');
  const board = await p.board3x3();
  const blank = board.indexOf(8);
  const far = [0, 2, 6, 8].find((k) => Math.abs((k % 3) - (blank % 3)) + Math.abs(Math.floor(k / 3) - Math.floor(blank / 3)) > 1);
  await tap('playing_puzzle/cell' + far);
  for (const k of solve3x3(board)) await tap('playing_puzzle/cell' + k);
  await until('the win dialog', async () => /title="Congratulation"/.test(await ask('windows')));
  await tap('gui/Exit');
  await inScene(1);
  await closeOverlays();
  await tap('tabs/memos');
  await tap('memosPanel/set1');
  await inScene(3);
  await closeOverlays();
  const dealt = await p.deal();
  const { cards, pairs } = dealt;
  await tap('Start_btn');
  const missed = await p.mark();
  await tap(cards[pairs[0][0]]);
  await tap(cards[pairs[1][0]]); // two faces that differ: a miss
  await p.line('sound: sounds/effects/miss.wav', { from: missed });
  await p.tapPairs(dealt);
  await until('the win dialog', async () => /title="Congratulation"/.test(await ask('windows')));
  // Every sound asked for was heard, and that is every sound of the pack.
  await p.sync();
  const asked = new Set(p.lines.filter((l) => l.startsWith('sound: ')).map((l) => l.slice('sound: '.length)));
  await until('every sound asked for heard', async () => {
    const h = await b.evaluate(() => window.playroom.heard());
    return [...asked].every((s) => h[s] >= 1);
  });
  assert.deepEqual(sounds.filter((s) => !asked.has(s)), [], 'every sound of the pack played');
  // Not one Ogg fetched or decoded: the probe asked the media element once.
  const page = await b.evaluate(() => ({
    refused: window.refusedOgg,
    fetched: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
  }));
  assert.equal(page.refused, 0);
  assert.deepEqual(page.fetched.filter((f) => f.endsWith('.ogg')), []);
  assert.ok(page.fetched.filter((f) => f.endsWith('.mp3')).length >= sounds.filter((s) => s.endsWith('.ogg')).length);
  assert.deepEqual(b.errors, []);
});

// With the media element claiming Ogg but Web Audio refusing it, the probe
// decodes its few bytes, is refused, and MP3 plays: one refusal only.
test('a browser that claims Ogg but cannot decode it is found out by one probe', { skip }, async () => {
  const other = await openEngine('chromium', SITE, { initScript: NO_OGG.replace(/const can = [^\n]*\n[^\n]*\n/, '') });
  try {
    const q = player(other);
    await other.goto('/');
    await q.inScene(1);
    await q.closeOverlays();
    await q.tap('musicPanel/board_birds');
    await q.inScene(2);
    const from = await q.mark();
    await q.tap('groups/birds/owl');
    await q.line(/^sound: sounds\/birds\/owl\.ogg$/, { from });
    await q.until('the owl heard', async () => (await other.evaluate(() => window.playroom.heard()))['sounds/birds/owl.ogg'] >= 1);
    assert.equal(await other.evaluate(() => window.refusedOgg), 1);
  } finally {
    await other.close();
  }
});
