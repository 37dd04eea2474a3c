// Compares two PNG pictures of one screen, decoded by the browser itself.
// Fonts rasterise differently from one engine to another, so the measure is
// forgiving of thin differences and not of wrong pictures, colours or
// layout: the mean difference per channel, and the share of pixels that
// differ by more than a quarter of the range in some channel. `evaluate`
// runs a function in a page of the browser (an engine's, engines.mjs).
import { readFile } from 'node:fs/promises';

export async function compare(evaluate, fileA, fileB) {
  const [a, b] = await Promise.all([fileA, fileB].map(async (f) => 'data:image/png;base64,' + (await readFile(f)).toString('base64')));
  return evaluate(async ([srcA, srcB]) => {
    const load = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
    const [x, y] = [await load(srcA), await load(srcB)];
    if (x.width !== y.width || x.height !== y.height) {
      return { sameSize: false, sizes: [x.width, x.height, y.width, y.height] };
    }
    let sum = 0;
    let far = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(x.data[i + k] - y.data[i + k]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 64) far++;
    }
    const pixels = x.width * x.height;
    return { sameSize: true, mean: sum / (pixels * 3), far: far / pixels };
  }, [a, b]);
}
