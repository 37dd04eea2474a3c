// The pictures' names in the browser's language: chosen by the app from
// navigator.languages or from a grown-up's choice kept in local storage,
// written on the tiles in the language's own face (right to left where it
// is written so) and spoken after the tile's sound. Only what the language
// needs is fetched: nothing of any language before the first frame, and no
// other language's face or voices at all.
//   PLAYROOM_ENGINE=chromium|firefox|webkit PLAYROOM_SITE=build-web/site node --test tests/web/language_test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { WAIT, player } from './page.mjs';
import { available, openEngine } from './engines.mjs';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const ENGINE = process.env.PLAYROOM_ENGINE || 'chromium';
const skip = available(ENGINE) ? false : `${ENGINE} is not installed (scripts/setup installs it)`;
// The browser's list is set by a script run before the page's own, which
// only the Chromium driver has.
const withList = skip || (ENGINE !== 'chromium' && 'the browser\'s list is set in Chromium only');

// In Chromium the browser's list is the one the test left in session storage.
const LIST = `(() => {
  performance.setResourceTimingBufferSize(5000);
  // A browser that decodes no Ogg (as Safari before 18.4), when asked.
  if (sessionStorage.getItem('test-no-ogg')) {
    const decode = BaseAudioContext.prototype.decodeAudioData;
    BaseAudioContext.prototype.decodeAudioData = function (data, ok, fail) {
      const head = data && data.byteLength >= 4 ? String.fromCharCode(...new Uint8Array(data, 0, 4)) : '';
      if (head !== 'OggS') return decode.call(this, data, ok, fail);
      const e = new DOMException('no Ogg here', 'EncodingError');
      if (fail) setTimeout(() => fail(e));
      return Promise.reject(e);
    };
    const can = HTMLMediaElement.prototype.canPlayType;
    HTMLMediaElement.prototype.canPlayType = function (type) { return /ogg/i.test(type) ? '' : can.call(this, type); };
  }
  const list = JSON.parse(sessionStorage.getItem('test-languages') || 'null');
  if (!list) return;
  Object.defineProperty(Navigator.prototype, 'languages', { get: () => list });
  Object.defineProperty(Navigator.prototype, 'language', { get: () => list[0] });
})();`;

let b;
let p;
before(async () => {
  if (skip) return;
  b = await openEngine(ENGINE, SITE, ENGINE === 'chromium' ? { initScript: LIST } : {});
  p = player(b);
});
after(async () => b && b.close());

// A start with the browser's list `languages` (Chromium) and `kept` in
// local storage (null: nothing kept), on the menu.
async function start(languages, kept, { noOgg = false } = {}) {
  await b.goto('/');
  await b.evaluate(([list, code, refuse]) => {
    if (refuse) sessionStorage.setItem('test-no-ogg', '1');
    else sessionStorage.removeItem('test-no-ogg');
    if (list) sessionStorage.setItem('test-languages', JSON.stringify(list));
    else sessionStorage.removeItem('test-languages');
    if (code === null) localStorage.removeItem('playroom-language');
    else localStorage.setItem('playroom-language', code);
  }, [languages, kept, noOgg]);
  await b.reload();
  await p.inScene(1);
  await p.closeOverlays();
}
async function farm() {
  await p.tap('musicPanel/board_farm');
  await p.inScene(2);
}

// What the canvas wrote in the last frame it painted (window.screenTexts:
// each text with the font and direction it was written in), as a grown-up
// reads it (a frame the same as the last paints nothing: the screen still
// shows that one's texts).
function readScreen() {
  return b.evaluate(() => {
    let now = [];
    window.screenTexts = [];
    const fill = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (t, ...rest) {
      now.push({ text: String(t), font: this.font, direction: this.direction });
      return fill.call(this, t, ...rest);
    };
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (fn) => raf((t) => {
      if (now.length) window.screenTexts = now;
      now = [];
      fn(t);
    });
  });
}
const written = (text) => p.until(`${text} written`, async () =>
  ((await b.evaluate(() => window.screenTexts)) || []).find((w) => w.text === text));

const shown = async (path) => /text="([^"]*)"/.exec(await p.query(path))?.[1];
// The name drawn in the language's own face: every glyph from it, none
// from a stand-in (the width does not change with the fallback behind it).
function drawnWhole(text) {
  return b.evaluate((t) => {
    const family = [...document.fonts].find((f) => f.family.replace(/"/g, '').startsWith('pr-lang-') && f.status === 'loaded')?.family;
    if (!family) return 'no face loaded';
    const c = document.createElement('canvas').getContext('2d');
    const width = (fallback) => {
      c.font = `40px ${family}, ${fallback}`;
      return c.measureText(t).width;
    };
    return width('monospace') === width('serif') && width('monospace') > 0 ? 'whole' : 'glyphs missing';
  }, text);
}

test('a French browser shows the cow\'s French name and says it after the moo', { skip: withList }, async () => {
  await start(['fr-CA', 'en-US'], null);
  await farm();
  await p.until('the French names', async () => (await shown('groups/farm/cow/name')) === 'Une vache');
  const from = await p.mark();
  await p.tap('groups/farm/cow');
  const moo = await p.line('sound: sounds/farm/cow.ogg', { from });
  const name = await p.line('sound: lang/fr/voices/cow.ogg', { from });
  assert.ok(name > moo, 'the name comes after the moo');
  await p.until('the name heard', async () => (await b.evaluate(() => window.playroom.heard()))['lang/fr/voices/cow.ogg'] >= 1);
  // Only what French needs: its table (and every small table after the
  // splash), its voices; no face (Comic Neue draws French), no other
  // language's voices, and nothing of any language before the first frame.
  const { requests, first } = await b.evaluate(() => ({
    requests: performance.getEntriesByType('resource').map((e) => ({ url: new URL(e.name).pathname, at: e.startTime })),
    first: performance.getEntriesByName('playroom-first-frame')[0].startTime,
  }));
  const lang = requests.filter((r) => /\/lang[/-]/.test(r.url));
  assert.ok(lang.some((r) => r.url.endsWith('/lang/fr/names.json')), 'the French table fetched');
  assert.deepEqual(lang.filter((r) => r.at < first), []);
  assert.deepEqual(lang.filter((r) => /\/(font\.[ot]tf|voices\/)/.test(r.url) && !/\/lang\/fr\/voices\//.test(r.url)), []);
  // Kept for offline play by the service worker once it runs (as Ogg, or
  // as the MP3 copy where this browser decodes no Ogg).
  await p.until('the voice kept offline', () => b.evaluate(async () =>
    !!((await caches.match('pack/lang/fr/voices/cow.ogg')) || (await caches.match('mp3/lang/fr/voices/cow.mp3')))), 2 * WAIT);
});

test('where Ogg does not decode, the name is said from its MP3 copy', { skip: withList }, async () => {
  await start(['fr-FR'], null, { noOgg: true });
  await farm();
  const from = await p.mark();
  await p.tap('groups/farm/cow');
  await p.line('sound: lang/fr/voices/cow.ogg', { from });
  await p.until('the name heard', async () => (await b.evaluate(() => window.playroom.heard()))['lang/fr/voices/cow.ogg'] >= 1);
  const fetched = await b.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
  assert.ok(fetched.includes('/mp3/lang/fr/voices/cow.mp3'), 'the MP3 copy fetched');
  assert.ok(!fetched.some((f) => /\/lang\/fr\/voices\/.*\.ogg$/.test(f)), 'no Ogg voice fetched');
});

// A damaged or odd kept value means no choice: the browser's list decides.
for (const kept of ['{"lang":', 'xx']) {
  test(`kept ${JSON.stringify(kept)} in a French browser: French`, { skip: withList }, async () => {
    await start(['fr-FR', 'fr'], kept);
    await farm();
    await p.until('the cow in French', async () => (await shown('groups/farm/cow/name')) === 'Une vache');
  });
}

// A kept choice wins over the browser's list; Hebrew and Arabic drawn right
// to left in their own faces, every glyph there.
for (const [kept, cow] of [['he', 'פרה'], ['ar', 'بقرة']]) {
  test(`kept ${kept} wins and draws whole`, { skip }, async () => {
    await start(['fr-FR', 'fr'], kept);
    await readScreen();
    await farm();
    await p.until(`the cow in ${kept}`, async () => (await shown('groups/farm/cow/name')) === cow);
    await p.until(`the ${kept} face`, async () => (await drawnWhole(cow)) === 'whole');
    // Written in that face and right to left.
    const w = await written(cow);
    assert.match(w.font, /pr-lang-/);
    assert.equal(w.direction, 'rtl');
  });
}

const DIGITS = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
test('a grown-up switches the language behind the gate, and it stays switched', { skip }, async () => {
  await start(['fr-FR'], null);
  await readScreen();
  await p.tap('tabs/about');
  const from = await p.mark();
  await p.tap('aboutPanel/language');
  await p.line('gate: shown for languages', { from });
  // The number the gate writes out in words, typed.
  const question = await p.until('the gate\'s question', async () => {
    const lines = (await b.evaluate(() => window.screenTexts)).map((w) => w.text).filter((t) => /^((zero|one|two|three|four|five|six|seven|eight|nine),? ?)+$/.test(t.trim()));
    return lines.length ? lines.join(' ').match(/[a-z]+/g) : null;
  });
  for (const word of question) await b.key(String(DIGITS.indexOf(word)));
  await p.line('gate: passed', { from });
  await p.tap('gui/Русский');
  // Applied at once: the button's caption is the new language's own name.
  assert.match(await p.query('aboutPanel/language/caption'), /text="Русский"/);
  assert.equal(await b.evaluate(() => localStorage.getItem('playroom-language')), 'ru');
  // And the next start is in Russian, whatever the browser's list says.
  await b.reload();
  await p.inScene(1);
  await p.closeOverlays();
  await farm();
  await p.until('the cow in Russian', async () => (await shown('groups/farm/cow/name')) === 'Корова');
  await p.until('the Cyrillic face', async () => (await drawnWhole('Корова')) === 'whole');
});
