// A new build published while the old one is held, in one browser engine
// (PLAYROOM_ENGINE, see engines.mjs): the start after it stores the new build
// whole while the old one plays on, and at the start after that the new
// build takes over: the page loads again and plays it alone. The
// server's folder is a link, turned from build A's copy to build B's.
//   PLAYROOM_SITE=build-web/site PLAYROOM_ENGINE=firefox node --test tests/web/update_test.mjs
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, test } from 'node:test';
import { available, openEngine } from './engines.mjs';
import { WAIT, player } from './page.mjs';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const ENGINE = process.env.PLAYROOM_ENGINE || 'chromium';
// Chromium hands over only once the old worker is idle and ended, and the
// driven Chromium never ends a worker it inspects: robust_test.mjs checks
// there that the new build plays once the app is started afresh.
const skip = (ENGINE === 'chromium' && 'the driven Chromium keeps the old worker running (see robust_test.mjs)') ||
  (!available(ENGINE) && `${ENGINE} is not installed (scripts/setup installs it)`);

const dir = mkdtempSync(join(tmpdir(), 'playroom-update-'));
after(() => rmSync(dir, { recursive: true, force: true }));

// Build B: A's files under a new stamp, with its own sw.js, boot.json and list.
function buildB(a, list) {
  const b = (a[0] === 'f' ? '0' : 'f') + a.slice(1);
  const out = join(dir, 'B');
  cpSync(SITE, out, { recursive: true });
  for (const f of readdirSync(out)) {
    if (/^(sw\.js|boot\.json)\.(br|gz)$|^build-/.test(f)) rmSync(join(out, f));
  }
  const boot = readFileSync(join(SITE, 'boot.json'), 'utf8').replace(a, b);
  writeFileSync(join(out, 'boot.json'), boot);
  writeFileSync(join(out, 'sw.js'), readFileSync(join(SITE, 'sw.js'), 'utf8').replace(a, b));
  const files = { ...list.files, 'boot.json': [Buffer.byteLength(boot), createHash('sha256').update(boot).digest('hex')] };
  writeFileSync(join(out, `build-${b}.json`), JSON.stringify({ version: b, files }));
  return { b, out };
}

test('a new build is stored at one start and plays from the next', { skip }, async () => {
  const list = JSON.parse(readFileSync(join(SITE, readdirSync(SITE).find((f) => /^build-[0-9a-f]+\.json$/.test(f))), 'utf8'));
  const a = list.version;
  const whole = Object.keys(list.files).length; // held with the list, and languages once used
  const { b, out } = buildB(a, list);
  const live = join(dir, 'live');
  symlinkSync(resolve(SITE), live);
  const e = await openEngine(ENGINE, live);
  try {
    const p = player(e);
    // What the page holds and plays (boot.json as its worker serves it).
    // The files in each cache are counted only when asked: opening a cache
    // makes it anew should a worker delete it meanwhile, as B's does with
    // A's when it takes over.
    const now = (count = false) => e.evaluate(async (counted) => {
      const r = await navigator.serviceWorker.getRegistration();
      const held = {};
      for (const n of await caches.keys()) held[n] = counted ? (await (await caches.open(n)).keys()).length : 0;
      const playing = (await (await fetch('boot.json')).json()).version;
      return { active: !!r?.active, waiting: !!r?.waiting, held, playing, page: performance.timeOrigin };
    }, count).catch(() => null);
    await e.goto('/');
    await p.until('build A held', async () => (await now(true))?.held['playroom-' + a] >= whole && (await now()).active, 2 * WAIT);
    rmSync(live);
    symlinkSync(out, live);
    // Found at this start, stored beside A while A plays on.
    await e.reload();
    await p.until('B stored whole', async () => (await now())?.waiting, 2 * WAIT);
    const stored = await now(true);
    assert.deepEqual(Object.keys(stored.held).sort(), ['playroom-' + a, 'playroom-' + b].sort());
    assert.ok(stored.held['playroom-' + b] >= whole, `B holds ${stored.held['playroom-' + b]} of ${whole} files`);
    assert.equal(stored.playing, a);
    // The next start: B takes over, and plays alone.
    await e.reload();
    await p.until('B playing', async () => (await now())?.playing === b);
    await p.inScene(1);
    // A's copy goes as B's worker activates, which an engine may finish a
    // little after B's first page is served.
    await p.until('A let go', async () => Object.keys((await now())?.held ?? {}).length === 1);
    const played = await now();
    assert.deepEqual(Object.keys(played.held), ['playroom-' + b]);
    assert.equal(played.waiting, false);
  } finally {
    await e.close();
  }
});
