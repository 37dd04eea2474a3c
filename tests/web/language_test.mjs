// The pictures' names in the browser's language: chosen by the app from
// navigator.languages or from a grown-up's choice kept in local storage,
// written on the tiles in the language's own face (right to left where it
// is written so) and spoken after the tile's sound. Only what the language
// needs is fetched: nothing of any language before the first frame, and no
// other language's face or voices at all.
//   PLAYROOM_SITE=build-web/site node --test tests/web/language_test.mjs
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { player } from './page.mjs';
import { available, openEngine } from './engines.mjs';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const skip = available('chromium') ? false : 'Chromium is not installed (scripts/setup installs it)';

// A browser whose list is `languages`, with `kept` in local storage
// (undefined: nothing kept), set before any of the page's scripts run.
function browser(languages, kept) {
  return `(() => {
    performance.setResourceTimingBufferSize(5000);
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => ${JSON.stringify(languages)} });
    Object.defineProperty(Navigator.prototype, 'language', { get: () => ${JSON.stringify(languages[0])} });
    if (!sessionStorage.getItem('set')) {
      sessionStorage.setItem('set', '1');
      ${kept === undefined ? '' : `localStorage.setItem('playroom-language', ${JSON.stringify(kept)});`}
    }
  })();`;
}

const open = [];
after(async () => Promise.all(open.map((b) => b.close())));

// The farm board shown, in the browser given.
async function farm(languages, kept) {
  const b = await openEngine('chromium', SITE, { initScript: browser(languages, kept) });
  open.push(b);
  const p = player(b);
  await b.goto('/');
  await p.inScene(1);
  await p.closeOverlays();
  await p.tap('musicPanel/board_farm');
  await p.inScene(2);
  return { b, p };
}

const shown = async (p, path) => /text="([^"]*)"/.exec(await p.query(path))?.[1];
// The names drawn in the language's own face: every glyph from it, none
// from a stand-in (the width does not change with the fallback behind it).
function drawnWhole(b, text) {
  return b.evaluate(async (t) => {
    const family = [...document.fonts].find((f) => f.family.startsWith('pr-lang-') && f.status === 'loaded')?.family;
    if (!family) return 'no face loaded';
    const c = document.createElement('canvas').getContext('2d');
    const width = (fallback) => {
      c.font = `40px ${family}, ${fallback}`;
      return c.measureText(t).width;
    };
    return width('monospace') === width('serif') && width('monospace') > 0 ? 'whole' : 'glyphs missing';
  }, text);
}

test('a French browser shows the cow\'s French name and says it after the moo', { skip }, async () => {
  const { b, p } = await farm(['fr-CA', 'en-US']);
  await p.until('the French names', async () => (await shown(p, 'groups/farm/cow/name')) === 'Une vache');
  const from = await p.mark();
  await p.tap('groups/farm/cow');
  const moo = await p.line('sound: sounds/farm/cow.ogg', { from });
  const name = await p.line('sound: lang/fr/voices/cow.ogg', { from });
  assert.ok(name > moo, 'the name comes after the moo');
  await p.until('the name heard', async () => (await b.evaluate(() => window.playroom.heard()))['lang/fr/voices/cow.ogg'] >= 1);
  // Only what French needs: its table (and the other small tables after the
  // first frame), its voices; no face (Comic Neue draws French), no other
  // language's voices, and nothing of any language before the first frame.
  const requests = await b.evaluate(() => performance.getEntriesByType('resource').map((e) => ({ url: new URL(e.name).pathname, at: e.startTime })));
  const first = await b.evaluate(() => performance.getEntriesByName('playroom-first-frame')[0].startTime);
  const lang = requests.filter((r) => /\/lang\//.test(r.url));
  assert.deepEqual(lang.filter((r) => r.at < first), []);
  assert.deepEqual(lang.filter((r) => /\/(font\.[ot]tf|voices\/)/.test(r.url) && !/\/lang\/fr\/voices\//.test(r.url)), []);
});

// A kept choice wins over the browser's list; a damaged or odd one means
// no choice. Hebrew is drawn right to left in its own face.
for (const [kept, code, cow] of [['he', 'he', 'פרה'], ['{"lang":', 'fr', 'Une vache'], ['xx', 'fr', 'Une vache']]) {
  test(`kept ${JSON.stringify(kept)} in a French browser: ${code}`, { skip }, async () => {
    const { b, p } = await farm(['fr-FR', 'fr'], kept);
    await p.until(`the cow in ${code}`, async () => (await shown(p, 'groups/farm/cow/name'))?.includes(cow));
    if (code !== 'he') return;
    const name = await shown(p, 'groups/farm/cow/name');
    await p.until('the Hebrew face', async () => (await drawnWhole(b, name)) === 'whole');
  });
}

// What the canvas wrote in the last frame it painted, as a grown-up reads
// it (a frame the same as the last paints nothing: the screen still shows
// that one's texts).
const READ_SCREEN = `(() => {
  let now = [];
  window.screenTexts = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (t, ...rest) { now.push(String(t)); return fill.call(this, t, ...rest); };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (fn) => raf((t) => {
    if (now.length) window.screenTexts = now;
    now = [];
    fn(t);
  });
})();`;
const DIGITS = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];

test('a grown-up switches the language behind the gate, and it stays switched', { skip }, async () => {
  const b = await openEngine('chromium', SITE, { initScript: browser(['fr-FR']) + READ_SCREEN });
  open.push(b);
  const p = player(b);
  await b.goto('/');
  await p.inScene(1);
  await p.closeOverlays();
  await p.tap('tabs/about');
  const from = await p.mark();
  await p.tap('aboutPanel/language');
  await p.line('gate: shown for languages', { from });
  // The number the gate writes out in words, typed.
  const question = await p.until('the gate\'s question', async () => {
    const lines = (await b.evaluate(() => window.screenTexts)).filter((t) => /^((zero|one|two|three|four|five|six|seven|eight|nine),? ?)+$/.test(t.trim()));
    return lines.length ? lines.join(' ').match(/[a-z]+/g) : null;
  });
  for (const word of question) await b.key(String(DIGITS.indexOf(word)));
  await p.line('gate: passed', { from });
  await p.tap('gui/Русский');
  // Applied at once: the button's caption is the new language's own name.
  assert.match(await p.query('aboutPanel/language/caption'), /text="Русский"/);
  assert.equal(await b.evaluate(() => localStorage.getItem('playroom-language')), 'ru');
  // And the next start is in Russian, though the browser says French.
  await b.reload();
  await p.inScene(1);
  await p.closeOverlays();
  await p.tap('musicPanel/board_farm');
  await p.inScene(2);
  await p.until('the cow in Russian', async () => (await shown(p, 'groups/farm/cow/name')) === 'Корова');
  await p.until('the Cyrillic face', async () => (await drawnWhole(b, 'Корова')) === 'whole');
});
