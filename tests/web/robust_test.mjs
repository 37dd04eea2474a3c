// The phone build when things go wrong, in Debian's Chromium: a mash of
// taps, keys alone, files lost or spoiled on the way, a new build published.
// The server drops and spoils on demand (faulty.mjs). The run of backs is
// back_test.mjs, in every engine.
//   PLAYROOM_SITE=build-web/site node --test tests/web/robust_test.mjs
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { Faults, serveFaulty } from './faulty.mjs';
import { ORIGIN, WAIT, launch, line, phone, player } from './page.mjs';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
let browser;
before(async () => { browser = await launch(); });
after(async () => browser && browser.close());

// A fresh phone (no service worker, no cache) with its own faults, and its
// service worker's versions as the browser itself reports them (DevTools'
// protocol): the page's own view of its registration lags the worker.
async function fresh(faults = new Faults()) {
  const app = await phone(browser, SITE, { faults });
  const p = player(app);
  const workers = new Map();
  const session = await app.context.newCDPSession(app.page);
  session.on('ServiceWorker.workerVersionUpdated', (e) => {
    for (const v of e.versions) workers.set(v.versionId, v);
  });
  await session.send('ServiceWorker.enable');
  return { ...app, ...p, faults, app, workers };
}
async function toMenu(t) {
  await t.page.goto(ORIGIN + '/');
  await line(t.record, 'web: first frame');
  await t.inScene(1);
  await t.closeOverlays();
}
// Real pointer events, all in one task: faster than any frame.
async function mash(t, path, n) {
  const box = (await t.targets()).get(path);
  await t.page.evaluate(({ x, y, n }) => {
    const c = document.getElementById('screen');
    for (let i = 0; i < n; i++) {
      for (const type of ['pointerdown', 'pointerup']) {
        c.dispatchEvent(new PointerEvent(type, { pointerId: 7, isPrimary: true, pointerType: 'touch',
          clientX: x, clientY: y, button: 0, bubbles: true, cancelable: true }));
      }
    }
  }, { x: (box.x + box.w / 2) / 3, y: (box.y + box.h / 2) / 3, n });
}
async function keysInOneTask(t, keys) {
  await t.page.evaluate((list) => {
    for (const key of list) window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  }, keys);
}

test('a mash of taps is answered by its last tap; keys unlock sound and each makes its move', async () => {
  const t = await fresh();
  await t.page.goto(ORIGIN + '/');
  await line(t.record, 'web: first frame');
  await t.inScene(1);
  assert.equal((await t.state()).audio, 'none');
  await t.page.keyboard.press('Tab'); // a key alone, no touch yet
  await t.until('sound unlocked by a key', async () => (await t.state()).audio === 'running');
  await t.closeOverlays();

  await t.tap('musicPanel/board_birds');
  await t.inScene(2);
  await t.tap('groups/birds/owl'); // a touch puts the focus ring the key showed away
  let from = t.record.lines.length;
  await mash(t, 'groups/birds/owl', 40);
  await t.frames(40);
  const boards = t.record.lines.slice(from).filter((l) => l.startsWith('sound: ') && !l.includes('/effects/'));
  assert.equal(boards.length, 1, boards.join('\n'));
  await t.tap('back');
  await t.inScene(1);
  await t.closeOverlays();

  await t.tap('tabs/puzzle');
  await t.tap('puzzlePanel/p2');
  await t.tap('puzzlePanel/canvas/card/easy');
  await t.inScene(4);
  await t.closeOverlays();
  await t.tap('randmize_btn');
  from = t.record.lines.length;
  await keysInOneTask(t, ['ArrowRight', 'ArrowDown']);
  await t.frames(10);
  const moves = t.record.lines.slice(from).filter((l) => /effects\/(slide|blocked)/.test(l));
  assert.equal(moves.length, 2, moves.join('\n'));
  assert.deepEqual(t.record.errors, []);
  await t.context.close();
});

const held = (page) => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) out[name] = (await (await caches.open(name)).keys()).length;
  return out;
});
// Waits for the service worker's install to end: the script of a version
// installed, or 'failed' once every version there was has turned redundant
// and `asked` says the fault was met (until the page registers its worker
// there is none, and nothing has ended). The whole pack passes through the
// test's request interception: under a loaded machine that takes a while.
async function installEnds(t, asked) {
  return t.until('the install to end', () => {
    const versions = [...t.workers.values()];
    const installed = versions.find((v) => /^(installed|activating|activated)$/.test(v.status));
    if (installed) return installed.scriptURL;
    return versions.length && versions.every((v) => v.status === 'redundant') && asked() ? 'failed' : null;
  }, 2 * WAIT).catch((e) => {
    e.message += `\nworker versions: ${[...t.workers.values()].map((v) => `${v.status}/${v.runningStatus}`).join(', ') || 'none'}`;
    throw e;
  });
}

test('a file spoiled or lost at install fails it, and nothing of it is kept', async () => {
  const cases = [
    { what: 'a sound scrambled', pattern: /\/pack\/sounds\/farm\/cow\.ogg$/, how: 'spoil' },
    { what: 'boot.json of another build', pattern: /\/boot\.json$/, how: (b) => Buffer.concat([b, Buffer.from(' ')]) },
    { what: 'a picture whose connection drops', pattern: /\/pack\/images\/puzzle\/picture3\.png$/, how: 'drop' },
  ];
  for (const c of cases) {
    const t = await fresh();
    const rule = t.faults.add(c.pattern, c.how);
    await toMenu(t);
    assert.equal(await installEnds(t, () => rule.hits > 0), 'failed', c.what);
    assert.deepEqual(await held(t.page), {}, c.what);
    if (c === cases[0]) {
      // Served whole again, the next start keeps the build: the good bytes.
      t.faults.clear();
      await t.page.reload();
      await t.inScene(1);
      // Until the page has registered its worker there is nothing to end:
      // no registration is not yet a failure.
      assert.match(await installEnds(t, () => false), /sw\.js$/);
      const cached = await t.page.evaluate(async () => {
        const r = await caches.match('pack/sounds/farm/cow.ogg');
        return r ? [...new Uint8Array(await r.arrayBuffer())] : null;
      });
      assert.deepEqual(Buffer.from(cached), readFileSync(join(SITE, 'pack/sounds/farm/cow.ogg')));
    }
    await t.context.close();
  }
});

test('lost files are fetched again; where the app cannot start, a screen says so and a tap tries again', async () => {
  const t = await fresh();
  for (const pattern of [/\/boot\.json$/, /\/playroom\.js$/, /\/playroom\.wasm$/, /\/fonts\//, /\/images\/ui\//]) {
    t.faults.add(pattern, 'drop', 2);
  }
  t.faults.add(/\/sounds\/birds\/owl\.ogg$/, 'cut', 1);
  // The other scenes' files, lost for longer than the splash stands: the
  // splash waits for them, and the menu comes whole, with no error.
  const later = t.faults.add(/\/later\.json$/, 'drop', 3);
  await toMenu(t);
  assert.equal(later.hits, 3);
  assert.deepEqual(t.record.lines.filter((l) => l.startsWith('error')), []);
  await t.until('the fonts', async () => (await t.state()).fonts);
  await t.until('the whole pack', () => t.page.evaluate(() => window.playroom.loaded() === 1));
  await t.tap('musicPanel/board_birds');
  await t.inScene(2);
  const sounds = (await t.state()).sounds;
  await t.tap('groups/birds/owl');
  await t.until('the owl heard', async () => (await t.state()).sounds > sounds);
  await t.context.close();

  // The WebAssembly cut short for as long as the server says.
  const u = await fresh();
  const cut = u.faults.add(/\/playroom\.wasm$/, 'cut');
  await u.page.goto(ORIGIN + '/');
  await u.until('the cannot-start screen', () => u.page.isVisible('#stuck'));
  assert.match(await u.page.textContent('#stuck'), /cannot start/);
  u.faults.clear();
  const tries = cut.hits;
  await u.page.touchscreen.tap(180, 370);
  await line(u.record, 'web: first frame');
  assert.ok(cut.hits === tries);
  await u.until('the screen gone', async () => !(await u.page.isVisible('#stuck')));
  await u.inScene(1);
  await u.context.close();

  // A browser too old to run the module is told so, not "no connection",
  // and the page goes no further.
  const v = await fresh();
  await v.page.addInitScript(() => { WebAssembly.validate = () => false; });
  await v.page.goto(ORIGIN + '/');
  await v.until('the cannot-start screen', () => v.page.isVisible('#stuck'));
  assert.match(await v.page.textContent('#stuck'), /too old/);
  assert.equal(await v.page.evaluate(() => typeof window.playroom), 'undefined');
  await v.context.close();
});

// Served by a real server (serveFaulty): a service worker's update check
// is not a request the page's interception sees whole. Each new build is
// the same files under a new stamp: its own sw.js, boot.json and list.
test('a new build is found at a start, stored whole while the old one plays, and plays at the next start', async (tt) => {
  const faults = new Faults();
  const server = await serveFaulty(SITE, faults);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const context = await browser.newContext({ viewport: { width: 360, height: 740 }, serviceWorkers: 'allow' });
  // Closed however the test ends: a server left listening keeps the run from ending.
  tt.after(async () => {
    await context.close().catch(() => {});
    server.closeAllConnections();
    server.close();
  });
  const lines = [];
  let page;
  const open = async () => {
    page = await context.newPage();
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(origin + '/');
  };
  const t = { record: { lines } };
  const until = async (what, check) => {
    for (const end = Date.now() + WAIT; Date.now() < end; await new Promise((ok) => setTimeout(ok, 50))) {
      if (await check().catch(() => false)) return;
    }
    throw new Error('waited in vain for ' + what + '\n' + lines.slice(-10).join('\n'));
  };
  const reload = async () => {
    const from = lines.length;
    await page.reload();
    await line(t.record, 'web: first frame', { from });
  };
  // The build the page plays, as the worker that controls it serves it.
  const playing = () => page.evaluate(async () => (await (await fetch('boot.json')).json()).version);
  const waiting = () => page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting);
  const listFile = readdirSync(SITE).find((f) => /^build-[0-9a-f]+\.json$/.test(f));
  const list = JSON.parse(readFileSync(join(SITE, listFile), 'utf8'));
  const a = list.version;
  const publish = (v) => {
    faults.clear();
    const boot = Buffer.from(readFileSync(join(SITE, 'boot.json'), 'utf8').replace(a, v));
    const files = { ...list.files, 'boot.json': [boot.length, createHash('sha256').update(boot).digest('hex')] };
    const checks = faults.add(/\/sw\.js$/, (body) => Buffer.from(body.toString().replace(a, v)));
    faults.add(/\/boot\.json$/, () => boot);
    faults.add(new RegExp(`/build-${v}\\.json$`), () => Buffer.from(JSON.stringify({ version: v, files })));
    return checks; // the update checks that fetched this build's worker
  };
  const b = (a[0] === 'f' ? '0' : 'f') + a.slice(1);

  await open();
  const whole = Object.keys(list.files).length; // and the list itself, and languages once used
  await until('build A held', async () => (await held(page))['playroom-' + a] >= whole &&
    page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).active));
  // First B comes with a file spoiled: its install fails and A stays whole.
  const checks = publish(b);
  const spoiled = faults.add(/\/pack\/sounds\/birds\/owl\.ogg$/, 'spoil');
  const from = lines.length;
  await reload();
  // A start may try B more than once (the browser's own check at the load,
  // and the page's): every try is over once each check that fetched B's
  // worker has reached the spoiled file and no worker is installing. The
  // page's check is asked by the time it is offline ready, and one of the
  // test's own, queued behind it, has fetched the worker when it returns.
  await line(t.record, 'web: offline ready', { from });
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));
  await until('every try of B over', async () => checks.hits > 0 && spoiled.hits === checks.hits &&
    !(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).installing)));
  assert.deepEqual(Object.keys(await held(page)), ['playroom-' + a]);
  // Then whole: found at this start, stored beside A while A plays on.
  publish(b);
  await reload();
  await until('B stored whole', waiting);
  const both = await held(page);
  assert.deepEqual(Object.keys(both).sort(), ['playroom-' + a, 'playroom-' + b].sort());
  assert.ok(both['playroom-' + b] >= whole, `B holds ${both['playroom-' + b]} of ${whole} files`);
  assert.equal(await playing(), a);
  assert.equal(lines.filter((l) => l === 'web: first frame').length, 3, 'no reload mid-game');
  // The app closed and started again: B plays, and A's copy is gone.
  await page.close();
  const restart = lines.length;
  await open();
  await line(t.record, 'web: first frame', { from: restart });
  assert.equal(await playing(), b);
  assert.deepEqual(Object.keys(await held(page)), ['playroom-' + b]);
});
