// Lays out the page in one folder: the WebAssembly build beside it, the
// page's own files, a copy of the pack, boot.json (what the page needs to
// start: the first scene's file, the pack's file list and which pictures and
// sounds each scene shows), later.json (the other scenes' files), the web
// app manifest with its icons, and the service worker stamped with a
// version made from every file it will hold.
//   node make_site.mjs --src DIR --pack DIR --out DIR
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { dirname, extname, join, relative } from 'node:path';
import { constants, gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const acorn = createRequire('/usr/share/nodejs/')('acorn');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
const { src, pack, out } = args;
if (!src || !pack || !out) {
  console.error('usage: make_site.mjs --src DIR --pack DIR --out DIR');
  process.exit(2);
}

function walk(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(join(dir, e.name)) : [join(dir, e.name)]);
}

// The pack, copied whole (a stale file of an older pack removed first).
// Its languages (lang/) are copied too, but the page loads only the chosen
// one's: its names table and face at start, its voices on first use. The
// list of languages travels in boot.json; every names table is small and
// comes after the first frame, so that a grown-up's switch applies at once;
// faces and voices are stored offline as they are used (lazy, below).
rmSync(join(out, 'pack'), { recursive: true, force: true });
// The desktop's ready-to-draw copies (.argb) are raw pixels, megabytes a
// picture: the page decodes its pictures itself.
const everything = walk(pack).map((f) => relative(pack, f)).filter((f) => !f.endsWith('.argb')).sort();
for (const f of everything) {
  mkdirSync(dirname(join(out, 'pack', f)), { recursive: true });
  copyFileSync(join(pack, f), join(out, 'pack', f));
}
const files = everything.filter((f) => !f.startsWith('lang/'));
const languageIndex = existsSync(join(pack, 'lang/index.json'))
  ? JSON.parse(readFileSync(join(pack, 'lang/index.json'), 'utf8')) : { languages: [] };
const tables = languageIndex.languages.map((l) => l.names).filter((f) => everything.includes(f));
const lazy = everything.filter((f) => f.startsWith('lang/') && f !== 'lang/index.json' && !tables.includes(f));

// Which pictures and sounds each scene names; the page fetches a scene's
// before it is shown. The overlays' pictures (adverts, rating, gate) are
// named by the engine, not a scene: they come with the menu.
const scenes = {};
const needs = {};
const asset = /"((?:images|sounds)\/[^"#]+)(?:#\d+)?"/g;
for (const f of files.filter((f) => f.startsWith('scenes/') && f.endsWith('.json'))) {
  const text = readFileSync(join(pack, f), 'utf8');
  scenes[f] = text;
  needs[f] = [...new Set([...text.matchAll(asset)].map((m) => m[1]))].filter((a) => files.includes(a)).sort();
}
// What a scene shows when it starts: the pictures of objects not hidden
// (nor under a hidden one). The menu's first screen comes during the splash.
const first = {};
function shown(objects, out) {
  for (const o of objects || []) {
    if (o.active === false) continue;
    const text = JSON.stringify({ ...o, children: undefined });
    for (const m of text.matchAll(asset)) if (files.includes(m[1])) out.add(m[1]);
    shown(o.children, out);
  }
  return out;
}
for (const f of Object.keys(scenes)) first[f] = [...shown(JSON.parse(scenes[f]).objects, new Set())].sort();
// A translation of the interface words (strings/LL.json) travels whole in
// boot.json too, as the app reads it with its language; English is built
// into the app, so strings/en.json stays out of it.
for (const f of files.filter((f) => /^strings\/.+\.json$/.test(f) && f !== 'strings/en.json')) {
  scenes[f] = readFileSync(join(pack, f), 'utf8');
}
const index = JSON.parse(readFileSync(join(pack, 'index.json'), 'utf8'));
const overlays = files.filter((f) => /^images\/ui\/(close|star|star_empty|banner_ad|interstitial_ad)\.png$/.test(f));
needs['scenes/menu.json'] = [...new Set([...(needs['scenes/menu.json'] || []), ...overlays])].sort();

// What the first screens show travels as WebP, a third of the PNG's
// bytes or less on a slow line: opaque pictures lossy at a quality where
// the phone's screen shows no difference, pictures with transparency
// lossless (the same pixels). The PNG stays in the pack for everything
// else; a copy that would not be smaller is not made.
rmSync(join(out, 'phone'), { recursive: true, force: true });
const phone = {};
const early = new Set([...(needs['scenes/splash.json'] || []), ...(first['scenes/menu.json'] || []),
  ...overlays.filter((f) => /banner/.test(f))]);
for (const f of [...early].filter((f) => f.endsWith('.png')).sort()) {
  const from = join(pack, f);
  const to = join(out, 'phone', f.replace(/\.png$/, '.webp'));
  mkdirSync(dirname(to), { recursive: true });
  const opaque = execFileSync('identify', ['-format', '%[opaque]', from], { encoding: 'utf8' }).trim() === 'true';
  execFileSync('convert', [from, ...(opaque ? ['-quality', '80'] : ['-define', 'webp:lossless=true']),
    '-define', 'webp:method=6', '-strip', to]);
  if (!opaque) fewerColours(from, to);
  if (statSync(to).size < statSync(from).size) phone[f] = relative(out, to);
  else rmSync(to);
}
// A picture with transparency drawn in flat colours (the logo, the tabs'
// icons) is about half the bytes in 256 colours, still lossless WebP, and
// looks the same: taken where it is smaller and its pixels stay within a
// hair of the PNG's (mean difference under 0.2 %), otherwise the exact copy.
function fewerColours(from, to) {
  const fewer = to.replace(/\.webp$/, '.256.webp');
  execFileSync('convert', [from, '-dither', 'None', '-colors', '256', '-define', 'webp:lossless=true',
    '-define', 'webp:method=6', '-strip', fewer]);
  let off = Infinity;
  try {
    execFileSync('compare', ['-metric', 'MAE', from, fewer, 'null:'], { stdio: 'pipe' });
    off = 0;
  } catch (e) {
    // compare exits 1 where the pictures differ, printing "ABS (NORMALISED)".
    const m = /\(([\d.e+-]+)\)/.exec(String(e.stderr));
    if (e.status === 1 && m) off = Number(m[1]);
  }
  if (off < 0.002 && statSync(fewer).size < statSync(to).size) renameSync(fewer, to);
  else rmSync(fewer);
}
// The splash's opaque pictures, which the first frame waits on, also as
// AVIF, about half the WebP's bytes at the same look, for the browsers that
// decode it (the page asks, with a picture a few bytes long, before it
// fetches them); the WebP stays for the others. An AVIF that would not save
// a tenth of the WebP is not made.
rmSync(join(out, 'avif'), { recursive: true, force: true });
const avif = {};
for (const f of (needs['scenes/splash.json'] || []).filter((f) => phone[f] && f.endsWith('.png')).sort()) {
  const from = join(pack, f);
  if (execFileSync('identify', ['-format', '%[opaque]', from], { encoding: 'utf8' }).trim() !== 'true') continue;
  const to = join(out, 'avif', f.replace(/\.png$/, '.avif'));
  mkdirSync(dirname(to), { recursive: true });
  execFileSync('convert', [from, '-quality', '60', '-strip', to]);
  if (statSync(to).size < 0.9 * statSync(join(out, phone[f])).size) avif[f] = relative(out, to);
  else rmSync(to);
}
const avifProbeFile = join(out, 'avif-probe.avif');
execFileSync('convert', ['-size', '1x1', 'xc:#808080', '-quality', '50', '-strip', avifProbeFile]);
const avifProbe = readFileSync(avifProbeFile).toString('base64');
rmSync(avifProbeFile);
const url = (f) => phone[f] || 'pack/' + f;

// Every Ogg sound of the pack also as MP3, which every engine decodes
// (Safari before 18.4 decodes no Ogg Vorbis): decoded by ffmpeg, encoded by
// lame, kept in a cache beside the site by the Ogg's content, so that a
// rebuild encodes only what changed. And a sound a few bytes long for the
// page to probe whether this browser decodes Ogg.
const soundCache = args.cache || join(dirname(out), 'sound-cache');
mkdirSync(soundCache, { recursive: true });
function mp3Of(oggFile) {
  const key = createHash('sha256').update(readFileSync(oggFile)).digest('hex').slice(0, 32);
  const cached = join(soundCache, key + '.mp3');
  if (!existsSync(cached)) {
    const wav = execFileSync('ffmpeg', ['-v', 'error', '-i', oggFile, '-f', 'wav', '-'], { maxBuffer: 1 << 28 });
    execFileSync('lame', ['--quiet', '-V', '6', '-', cached + '.tmp'], { input: wav });
    renameSync(cached + '.tmp', cached);
  }
  return cached;
}
rmSync(join(out, 'mp3'), { recursive: true, force: true });
const mp3 = {};
const mp3Lazy = [];
for (const f of everything.filter((f) => /^(sounds|lang\/[^/]+\/voices)\/.*\.ogg$/.test(f))) {
  const to = join(out, 'mp3', f.replace(/\.ogg$/, '.mp3'));
  mkdirSync(dirname(to), { recursive: true });
  copyFileSync(mp3Of(join(pack, f)), to);
  // A voice's copy is found by its name (mp3/PATH.mp3), not listed in
  // boot.json: the page starts without the list of every language's voices.
  if (f.startsWith('lang/')) mp3Lazy.push(relative(out, to));
  else mp3[f] = relative(out, to);
}
const probeFile = join(soundCache, 'probe.ogg');
if (!existsSync(probeFile)) {
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'anullsrc=r=8000:cl=mono', '-t', '0.01',
    '-c:a', 'libvorbis', '-f', 'ogg', probeFile + '.tmp']);
  renameSync(probeFile + '.tmp', probeFile);
}
const probe = readFileSync(probeFile).toString('base64');

// The page's own files, and the icons made from the pack's app icon.
// The splash's pictures are asked for with the page itself, not a round
// trip later once boot.json has named them.
// shell.js goes without its comments, a third of its bytes as served: cut
// where Debian's acorn (which emscripten brings) finds them, so that no code
// is touched, and the lines left blank dropped (unless a string or template
// runs over lines, whose text that would change).
function withoutComments(text) {
  const cuts = [];
  let overLines = false;
  acorn.parse(text, {
    ecmaVersion: 'latest',
    sourceType: 'script',
    onComment: (block, _, start, end) => cuts.push([start, end, block]),
    onToken: (t) => { if (text.slice(t.start, t.end).includes('\n')) overLines = true; },
  });
  let kept = '';
  let at = 0;
  for (const [start, end, block] of cuts) {
    kept += text.slice(at, start) + (block ? ' ' : '');
    at = end;
  }
  kept += text.slice(at);
  if (overLines) return kept;
  return kept.split('\n').map((l) => l.trimEnd()).filter((l) => l !== '').join('\n') + '\n';
}
writeFileSync(join(out, 'shell.js'), withoutComments(readFileSync(join(src, 'shell.js'), 'utf8')));
// A picture with an AVIF copy is preloaded as that, typed, so that a
// browser without AVIF passes it over (and fetches the WebP once the page
// has found that out).
const splashLinks = (needs['scenes/splash.json'] || [])
  .map((f) => (avif[f] ? `<link rel="preload" href="${avif[f]}" as="image" type="image/avif">`
    : `<link rel="preload" href="${url(f)}" as="image">`)).join('\n');
// The page paints the splash itself before any script runs: the splash
// scene's world drawn here small (a third of its size, lossy WebP, inline
// in the page), and what lies beyond its sides; the engine's first frame
// draws the same over it, sharp. Its top-level objects in scene order:
// pictures stretched to their rectangles, colour fills.
function paintSplash(scene, [left, top], scale, to) {
  const world = scene.world || [1080, 1920];
  const [w, h] = world.map((v) => Math.round(v * scale));
  const at = (v) => (v < 0 ? `${v}` : `+${v}`);
  const args = ['-size', `${w}x${h}`, `xc:${scene.background || '#000000'}`];
  for (const o of scene.objects || []) {
    if (o.active === false || !o.position || !o.size) continue;
    const x = Math.round((o.position[0] - o.size[0] / 2 - left) * scale);
    const y = Math.round((o.position[1] - o.size[1] / 2 - top) * scale);
    const [ow, oh] = o.size.map((v) => Math.max(1, Math.round(v * scale)));
    if (x >= w || y >= h || x + ow <= 0 || y + oh <= 0) continue;
    if (typeof o.sprite === 'string' && files.includes(o.sprite)) {
      args.push('(', join(pack, o.sprite), '-resize', `${ow}x${oh}!`, ')', '-geometry', at(x) + at(y), '-composite');
    } else if (o.fill?.color) {
      args.push('-fill', o.fill.color, '-draw', `rectangle ${x},${y} ${x + ow - 1},${y + oh - 1}`);
    }
  }
  execFileSync('convert', [...args, '-quality', '60', '-define', 'webp:method=6', '-strip', to]);
  return `data:image/webp;base64,${readFileSync(to).toString('base64')}`;
}
const splashScene = JSON.parse(scenes['scenes/splash.json']);
const [splashW, splashH] = splashScene.world || [1080, 1920];
const painted = join(out, 'splash-painted.webp');
const pageSplash = {
  '__SPLASH_WORLD__': paintSplash(splashScene, [0, 0], 1 / 3, painted),
  '__SPLASH_LEFT__': paintSplash(splashScene, [-splashW, 0], 1 / 9, painted),
  '__SPLASH_RIGHT__': paintSplash(splashScene, [splashW, 0], 1 / 9, painted),
  '__SPLASH_ABOVE__': paintSplash(splashScene, [0, -splashH], 1 / 9, painted),
  '__SPLASH_BELOW__': paintSplash(splashScene, [0, splashH], 1 / 9, painted),
  '__SPLASH_RATIO__': `${splashW} / ${splashH}`,
  '__SPLASH_BACKGROUND__': splashScene.background || '#000000',
};
rmSync(painted);
let page = readFileSync(join(src, 'index.html'), 'utf8').replace('<!--splash-->', splashLinks);
for (const [mark, value] of Object.entries(pageSplash)) page = page.replaceAll(mark, value);
writeFileSync(join(out, 'index.html'), page);
const icon = join(pack, index.ui.app_icon_1.image);
// The tab's small icon is fetched beside the first screen's files: a
// 48 px one, not the 192 px picture made for the home screen.
for (const size of [48, 192, 512]) {
  execFileSync('convert', [icon, '-filter', 'Lanczos', '-resize', `${size}x${size}`,
    '-strip', `PNG32:${join(out, `icon-${size}.png`)}`]);
}
const theme = '#4fc3f7';
// The home screen's icon on an iPhone or iPad: 180 px and opaque (iOS
// fills what is transparent with black), on the app's own colour.
execFileSync('convert', [icon, '-filter', 'Lanczos', '-resize', '180x180', '-background', theme, '-flatten',
  '-strip', `PNG24:${join(out, 'icon-180.png')}`]);
writeFileSync(join(out, 'manifest.webmanifest'), JSON.stringify({
  name: 'Playroom',
  short_name: 'Playroom',
  description: 'Sound boards, picture puzzles and a memory game for young children.',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'any',
  background_color: theme,
  theme_color: theme,
  icons: [192, 512].map((s) => ({ src: `icon-${s}.png`, sizes: `${s}x${s}`, type: 'image/png', purpose: 'any' })),
}, null, 2) + '\n');

// The languages as the app reads them (lang/index.json, whole, in the
// page's file system from the start) and each one's table; every table
// also in one file, fetched once the splash has handed over (one request,
// not sixty).
const languages = { index: JSON.stringify(languageIndex), tables, all: 'lang-tables.json' };
writeFileSync(join(out, languages.all),
  JSON.stringify(Object.fromEntries(tables.map((f) => [f, readFileSync(join(pack, f), 'utf8')]))));
// Everything the service worker holds, and one stamp over all of it: a new
// build with any file changed is a new cache, taken whole.
const held = ['./', 'index.html', 'shell.js', 'playroom.js', 'playroom.wasm', 'manifest.webmanifest',
  'icon-48.png', 'icon-180.png', 'icon-192.png', 'icon-512.png', ...files.map((f) => 'pack/' + f), ...Object.values(phone), ...Object.values(avif),
  ...Object.values(mp3), ...tables.map((f) => 'pack/' + f), languages.all];
first['scenes/menu.json'] = [...new Set([...first['scenes/menu.json'], ...overlays.filter((f) => /banner/.test(f))])].sort();
// What the first frame needs travels in boot.json: the splash's scene file,
// the interface words. The other scenes' files, and what only sounds need
// (the Ogg probe, the MP3 copies' names), come in a file of their own once
// the splash shows, while it stands: a tenth of a second less on a slow
// line before the first frame.
const START_SCENE = 'scenes/splash.json';
const later = { file: 'later.json', scenes: Object.keys(scenes).filter((f) => f.startsWith('scenes/') && f !== START_SCENE).sort() };
writeFileSync(join(out, later.file), JSON.stringify({
  scenes: Object.fromEntries(later.scenes.map((f) => [f, scenes[f]])), mp3, probe,
}));
for (const f of later.scenes) delete scenes[f];
held.push(later.file);
const boot = { fonts: index.fonts, files, scenes, needs, first, phone, avif, avifProbe, languages, later };
const bootText = JSON.stringify(boot);
const hash = createHash('sha256');
const lazyFiles = [...lazy.map((f) => 'pack/' + f), ...mp3Lazy];
for (const f of [...held.filter((f) => f !== './'), ...lazyFiles]) {
  hash.update(f).update(readFileSync(join(out, f)));
}
hash.update(bootText);
const version = hash.digest('hex').slice(0, 16);
writeFileSync(join(out, 'boot.json'), JSON.stringify({ version, ...boot }));
held.push('boot.json');
// The build's own list: each file's size and SHA-256, under a name of this
// build only, so that a worker storing one build never takes another's
// files (an older build's list goes with it). `files` are stored at
// install; `lazy` ones (the languages' faces and voices) once the page has
// fetched them, checked against the list the same way.
for (const f of readdirSync(out)) if (/^build-[0-9a-f]+\.json$/.test(f)) rmSync(join(out, f));
function listed(names) {
  const list = {};
  for (const f of names) {
    const body = readFileSync(join(out, f === './' ? 'index.html' : f));
    list[f] = [body.length, createHash('sha256').update(body).digest('hex')];
  }
  return list;
}
writeFileSync(join(out, `build-${version}.json`), JSON.stringify({ version, files: listed(held), lazy: listed(lazyFiles) }));
const sw = readFileSync(join(src, 'sw.js'), 'utf8').replace('__VERSION__', version);
writeFileSync(join(out, 'sw.js'), sw);
const size = held.filter((f) => f !== './').reduce((n, f) => n + statSync(join(out, f)).size, 0);
// Text, scripts and WebAssembly compressed once, here: FILE.br (Debian's
// brotli at its best) for the browsers that take it, FILE.gz for the rest.
// The server (tests/web/serve.mjs) sends the copy a browser takes, unless
// the file is newer than it (so a file changed later is never shadowed).
// The file and its copies are stamped with one time, to the millisecond the
// stamp keeps: a copy a fraction of a millisecond "older" than its file
// would otherwise be taken as stale, and the file sent gzipped instead.
const COMPRESS = new Set(['.html', '.js', '.json', '.webmanifest', '.wasm', '.svg', '.otf', '.ttf']);
let brBytes = 0;
for (const f of walk(out)) {
  if (!COMPRESS.has(extname(f))) {
    if (/\.(br|gz)$/.test(f) && !statSync(f.slice(0, -3), { throwIfNoEntry: false })) rmSync(f);
    continue;
  }
  const at = statSync(f);
  execFileSync('brotli', ['-f', '-q', '11', '-o', f + '.br', f]);
  writeFileSync(f + '.gz', gzipSync(readFileSync(f), { level: constants.Z_BEST_COMPRESSION }));
  for (const c of [f, f + '.br', f + '.gz']) utimesSync(c, at.atime, at.mtime);
  if (f.endsWith('playroom.wasm')) brBytes = statSync(f + '.br').size;
}
console.log(`site: the WebAssembly ${(brBytes / 1024).toFixed(0)} KB as brotli`);
console.log(`site: ${held.length} files, ${(size / 1e6).toFixed(1)} MB, version ${version}`);
