// The splash's opaque pictures travel as AVIF where the browser decodes it,
// and as WebP where it does not (Chromium told to refuse AVIF, as an older
// browser would): either way the splash plays and hands over to the menu,
// and each picture is fetched in one form only where the browser can tell
// beforehand.
//   PLAYROOM_SITE=build-web/site node --test tests/web/avif_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { player } from './page.mjs';
import { available, openEngine } from './engines.mjs';

const SITE = process.env.PLAYROOM_SITE || 'build-web/site';
const skip = available('chromium') ? false : 'Chromium is not installed (scripts/setup installs it)';
// Runs in the page before any of its scripts: every AVIF fails to decode.
const NO_AVIF = `(() => {
  const decode = HTMLImageElement.prototype.decode;
  HTMLImageElement.prototype.decode = function () {
    if (/^data:image\\/avif|\\.avif($|\\?)/.test(this.src)) return Promise.reject(new DOMException('no AVIF', 'EncodingError'));
    return decode.call(this);
  };
})();`;

const fetchedPictures = (b) => b.evaluate(() => performance.getEntriesByType('resource')
  .map((e) => new URL(e.name).pathname.slice(1)).filter((f) => /\.(avif|webp|png)$/.test(f)));

for (const [what, initScript] of [['decodes AVIF', undefined], ['refuses AVIF', NO_AVIF]]) {
  test(`a browser that ${what} plays the splash from the right copies`, { skip }, async () => {
    const b = await openEngine('chromium', SITE, { initScript });
    try {
      const p = player(b);
      await b.goto('/');
      await p.inScene(1);
      const boot = await b.evaluate(() => fetch('boot.json').then((r) => r.json()));
      const withAvif = Object.keys(boot.avif);
      assert.ok(withAvif.includes('images/ui/splash.png'), 'the splash picture has an AVIF copy');
      const fetched = await fetchedPictures(b);
      for (const f of withAvif) {
        if (initScript) assert.ok(fetched.includes(boot.phone[f]), `${f}: its WebP fetched in place of the AVIF`);
        else {
          assert.ok(fetched.includes(boot.avif[f]), `${f}: its AVIF fetched`);
          assert.ok(!fetched.includes(boot.phone[f]), `${f}: its WebP not fetched as well`);
        }
      }
      assert.deepEqual(b.errors, []);
    } finally {
      await b.close();
    }
  });
}
