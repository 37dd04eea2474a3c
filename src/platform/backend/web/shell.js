// The page's part of the browser front end: it loads what a screen needs,
// gathers input, and draws what the engine's frame lists. Everything the app
// decides happens in the WebAssembly build (web_backend.cpp).
'use strict';
(() => {
  // Two canvases, one shown (the one with the id 'screen'): a change of the
  // page's size shows the other, so that the shape turned from keeps its
  // backing store and a turn back makes none. Freeing one backing store and
  // making another of a tablet's size took 12 ms of a turn's frame.
  const screens = [document.getElementById('screen'), document.createElement('canvas')];
  screens[1].style.display = 'none';
  screens[0].after(screens[1]);
  const contexts = screens.map((c) => c.getContext('2d', { alpha: false }));
  let canvas = screens[0];
  let ctx = contexts[0];
  const measureCtx = document.createElement('canvas').getContext('2d');
  const bye = document.getElementById('bye');
  // The module is built with WebAssembly's own exceptions (Safari 15.2,
  // Chromium 95, Firefox 100 and later). A browser without them could never
  // start it: the page says so instead of "no connection", and fetches
  // nothing more. The probe is the smallest module with a try.
  const TRY_PROBE = [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 8, 1, 6, 0, 6, 64, 25, 11, 11];
  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(new Uint8Array(TRY_PROBE))) {
    const stuck = document.getElementById('stuck');
    stuck.querySelector('small').textContent = 'This browser is too old for the game. Please update it';
    stuck.style.display = 'flex';
    return;
  }
  const FACE = ['pr-regular', 'pr-bold'];
  let M = null; // the WebAssembly module once it runs
  let FS = null; // its in-memory file system, there before the module runs
  let boot = null;

  // --- loading: pictures decode as images, sounds as Web Audio buffers ---
  // At most this many at once; the background's fetches keep to fewer, so a
  // picture the screen waits for starts at once.
  const MAX_LOADS = 6;
  const MAX_BACKGROUND = 2;
  let active = 0;
  const urgent = [];
  const later = [];
  const images = []; // by the engine's id
  const assets = new Map(); // pack path -> { state: 0 queued, 1 loading, 2 ready, 3 failed }
  let fontsReady = false;
  const waiters = [];

  // Every line the page prints, the last few thousand, also kept for tests
  // in engines whose automation does not hear the console
  // (window.playroom.lines(from), counting from the page's start).
  const said = { first: 0, list: [] };
  function say(s, how = 'log') {
    said.list.push(s);
    if (said.list.length > 4000) {
      said.list.splice(0, 2000);
      said.first += 2000;
    }
    console[how](s);
  }

  // A load that fails is tried again: after a wait that doubles from half a
  // second to half a minute, and at once when the browser is back online
  // (or the "cannot start" screen is tapped).
  const wakers = new Set();
  function retryWait(tries) {
    return new Promise((ok) => {
      const wake = () => {
        clearTimeout(timer);
        wakers.delete(wake);
        ok();
      };
      const timer = setTimeout(wake, Math.min(30000, 500 * 2 ** Math.min(tries - 1, 6)));
      wakers.add(wake);
    });
  }
  function retryNow() { for (const wake of [...wakers]) wake(); }
  window.addEventListener('online', retryNow);
  // What the app cannot start without: tried until it comes, with a screen
  // that says so (a picture and a word) once a few tries have failed.
  const stuck = document.getElementById('stuck');
  let stuckOn = 0; // files the start waits on after their third try
  async function needed(what, attempt) {
    let counted = false;
    try {
      for (let tries = 1; ; tries++) {
        try {
          return await attempt(tries);
        } catch (e) {
          console.warn(`playroom: could not load ${what} (${e.message}); trying again`);
          if (tries === 3) {
            counted = true;
            if (stuckOn++ === 0) stuck.style.display = 'flex';
          }
          await retryWait(tries);
        }
      }
    } finally {
      if (counted && --stuckOn === 0) stuck.style.display = 'none';
    }
  }
  stuck.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    retryNow();
  });

  function asset(path) {
    let a = assets.get(path);
    if (!a) {
      a = { path, state: 0, data: null };
      assets.set(path, a);
    }
    return a;
  }
  function want(path, now) {
    const a = asset(path);
    if (a.state === 0 && !a.queued) {
      a.queued = true;
      (now ? urgent : later).push(a);
    } else if (now && a.state === 0 && !a.urgent) {
      a.urgent = true;
      urgent.push(a); // ahead of its place in the background queue, once
    }
    pump();
    return a;
  }
  function pump() {
    while ((urgent.length && active < MAX_LOADS) || (!urgent.length && later.length && active < MAX_BACKGROUND)) {
      const a = urgent.length ? urgent.shift() : later.shift();
      if (a.state !== 0) continue;
      a.state = 1;
      active++;
      load(a).then((data) => {
        a.data = data;
        a.state = 2;
        // A frame drawn while it had failed showed nothing in its place.
        if (a.tries > 0 && M && M.calledRun) M._pr_web_redraw();
      }, (e) => failed(a, e)).finally(() => {
        active--;
        for (const w of waiters.splice(0)) w();
        pump();
      });
    }
  }
  // A failed file counts as done for now (the screen shows without it) and
  // is fetched again later, past the browser's cache.
  function failed(a, e) {
    a.state = 3;
    a.tries = (a.tries || 0) + 1;
    console.warn(`playroom: could not load ${a.path} (${e && e.message}); trying again`);
    retryWait(a.tries).then(() => {
      if (a.state !== 3) return;
      a.state = 0;
      a.queued = a.urgent = false;
      want(a.path, false);
    });
  }
  const held = new Set(); // pictures kept decoded (the first screens')
  // A language's voice: its MP3 copy is named after it (mp3/PATH.mp3).
  const isVoice = (path) => /^lang\/[^/]+\/voices\/[^/]+\.ogg$/.test(path);
  const mp3Of = (path) => boot.mp3?.[path] || (isVoice(path) ? 'mp3/' + path.replace(/\.ogg$/, '.mp3') : null);
  async function load(a) {
    const sound = a.path.startsWith('sounds/') || isVoice(a.path);
    const asAvif = boot.avif?.[a.path] && (await avifDecodes) ? boot.avif[a.path] : null;
    const url = asAvif || (sound && !(await oggDecodes) && mp3Of(a.path)) || boot.phone[a.path] || 'pack/' + a.path;
    const again = a.tries > 0;
    if (isVoice(a.path)) lang.fetched.add(url);
    if (a.path.startsWith('images/')) {
      const decoded = async (from) => {
        const img = new Image();
        if (again) {
          const r = await fetch(from, { cache: 'reload' });
          if (!r.ok) throw new Error(r.status);
          img.src = URL.createObjectURL(await r.blob());
        } else img.src = from;
        await img.decode();
        return img;
      };
      // An AVIF this browser turns out not to decode after all: the WebP.
      const img = asAvif
        ? await decoded(asAvif).catch(() => decoded(boot.phone[a.path] || 'pack/' + a.path))
        : await decoded(url);
      // The first screens' pictures (the splash's, the menu's first look,
      // a few MB in all) are held decoded: the browser would otherwise
      // decode them again while painting the frame that first shows them,
      // which on a slow phone makes that frame several times too long.
      if (held.has(a.path) && window.createImageBitmap) {
        try {
          return await createImageBitmap(img);
        } catch (e) { /* drawn from the element */ }
      }
      return img;
    }
    const r = await fetch(url, again ? { cache: 'reload' } : {});
    if (!r.ok) throw new Error(r.status);
    return r.arrayBuffer();
  }
  function whenLoaded(paths) {
    const list = paths.map((p) => want(p, true));
    return new Promise((ok) => {
      const check = () => (list.every((a) => a.state >= 2) ? ok() : waiters.push(check));
      check();
    });
  }
  // Each scene's pictures and sounds, fetched in the background while the
  // splash and the menu play, the menu's first.
  // The splash's own pictures are in by its first frame, so the menu's first
  // screen takes the whole line while the splash plays: the full number of
  // fetches at once, not the background's two, which on a slow line would
  // spend most of the splash waiting on round trips.
  function prefetchMenu() {
    for (const p of boot.first['scenes/menu.json'] || []) want(p, true);
  }
  function prefetch() {
    const order = ['scenes/menu.json', 'scenes/sounds.json', 'scenes/puzzle_easy.json', 'scenes/memory.json',
      'scenes/puzzle_hard.json', 'scenes/puzzle_very_hard.json'];
    for (const s of Object.keys(boot.needs)) if (!order.includes(s)) order.push(s);
    for (const s of order) for (const p of boot.needs[s] || []) want(p, false);
    for (const p of boot.files) if (/^(images|sounds)\//.test(p)) want(p, false);
  }
  // --- the language: the app chooses it (from the kept choice and the
  // browser's list) and tells the page, which fetches its names table and
  // its face after the first frame, its voices when the first is due. The
  // other languages' tables (a few KB each) follow in the background, so
  // that a grown-up's switch applies at once. ---
  // What the page fetched of the lazy files (faces, voices) goes in
  // `fetched`: handed to the service worker once it runs, so that they
  // play offline too.
  const lang = { code: '', table: '', font: '', family: '', started: false, voices: new Set(), fetched: new Set() };
  const tablesIn = new Set(); // names tables in the app's file system
  // A file of the pack in the in-memory file system. Each folder is made
  // once and kept, and a name with nothing in it yet is made straight in
  // its folder's node: FS.writeFile's path lookups cost about a
  // millisecond a file on a slow phone, and the pack has hundreds.
  const folders = new Map();
  const late = new Set(); // scene files still on their way (fetchLater)
  const utf8 = new TextEncoder();
  function folder(dir) {
    let node = folders.get(dir);
    if (!node) {
      if (dir === '') node = FS.lookupPath('/').node;
      else {
        folder(dir.slice(0, dir.lastIndexOf('/')));
        try { node = FS.mkdir(dir); } catch (e) { node = FS.lookupPath(dir).node; } // there already
      }
      folders.set(dir, node);
    }
    return node;
  }
  // Before the module runs (the pack laid out while the WebAssembly is on
  // its way) there is no memory yet for FS.writeFile to copy through: a new
  // file is made in its folder and handed its bytes.
  function put(path, data) {
    const full = '/pack/' + path;
    const cut = full.lastIndexOf('/');
    const dir = folder(full.slice(0, cut));
    const name = full.slice(cut + 1);
    const fresh = !(name in dir.contents);
    const bytes = typeof data === 'string' ? utf8.encode(data) : data; // the browser's encoder
    if (fresh && (bytes.length === 0 || !M)) {
      const node = dir.node_ops.mknod(dir, name, 0o100644, 0);
      if (bytes.length) {
        node.contents = bytes;
        node.usedBytes = bytes.length;
      }
    } else FS.writeFile(full, bytes);
  }
  // A table that failed is fetched again until it comes.
  async function tableIn(path, now) {
    if (tablesIn.has(path)) return;
    for (;;) {
      const a = want(path, now);
      await new Promise((ok) => {
        const check = () => (a.state >= 2 ? ok() : waiters.push(check));
        check();
      });
      if (a.state === 2) break;
      await new Promise((ok) => setTimeout(ok, 500));
    }
    if (!tablesIn.has(path)) {
      put(path, new Uint8Array(asset(path).data));
      tablesIn.add(path);
    }
  }
  const familyOf = (code) => 'pr-lang-' + code.replace(/[^A-Za-z0-9]/g, '_');
  const langFaces = new Map(); // font path -> promise of its family, once added
  function languageFace(code, font, tries = 1) {
    if (!font) return Promise.resolve('');
    if (!langFaces.has(font)) {
      const f = new FontFace(familyOf(code), `url(pack/${font}${tries > 1 ? '?try=' + tries : ''})`);
      langFaces.set(font, f.load().then(() => {
        document.fonts.add(f);
        lang.fetched.add('pack/' + font);
        return f.family;
      }, async () => {
        console.warn(`playroom: the face of ${code} did not load; trying again`);
        langFaces.delete(font);
        await retryWait(tries);
        return languageFace(code, font, tries + 1);
      }));
    }
    return langFaces.get(font);
  }
  function startLanguage() {
    if (!lang.code) return;
    const code = lang.code;
    tableIn(lang.table, true).then(() => {
      if (lang.code !== code) return;
      const p = cString(code);
      M._pr_web_language_ready(p);
      M._free(p);
    });
    languageFace(code, lang.font).then((family) => {
      if (lang.code !== code || !family) return;
      lang.family = family;
      metricsCache.clear();
      if (M && fontsReady) M._pr_web_fonts_ready();
    });
  }
  function cString(s) {
    const p = M._malloc(s.length * 3 + 1);
    M.stringToUTF8(s, p, s.length * 3 + 1);
    return p;
  }
  async function allTables() {
    const all = await needed(boot.languages.all, async (tries) => (await fetched(boot.languages.all, tries)).json());
    for (const [path, text] of Object.entries(all)) {
      if (tablesIn.has(path) || !boot.languages.tables.includes(path)) continue;
      put(path, text);
      tablesIn.add(path);
    }
  }
  // Every voice of the language is fetched once its first is due (the one
  // due first), and kept offline from then on.
  function wantVoice(path) {
    want(path, true);
    if (lang.voices.has(lang.code)) return;
    lang.voices.add(lang.code);
    const a = asset(lang.table);
    if (a.state !== 2) return;
    try {
      const voices = JSON.parse(new TextDecoder().decode(a.data)).voices || {};
      for (const v of Object.values(voices)) {
        if (isVoice(v)) want(v, false);
      }
    } catch (e) { /* a table that does not parse has been refused by the app too */ }
  }
  const RTL = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/;
  const fontOf = (bold, px) => `${px}px ${FACE[bold]}${lang.family ? `, ${lang.family}` : ''}, sans-serif`;

  // Texts wait for the faces, which are tried until they come.
  async function loadFonts(tries = 1) {
    const faces = [[FACE[0], boot.fonts.regular], [FACE[1], boot.fonts.bold]].map(([name, file]) => {
      const f = new FontFace(name, `url(pack/${file}${tries > 1 ? '?try=' + tries : ''})`);
      return f.load().then(() => f);
    });
    try {
      for (const f of await Promise.all(faces)) document.fonts.add(f);
      // The language's face too, where the app's own cannot draw its names.
      if (lang.font && !lang.family) lang.family = await languageFace(lang.code, lang.font);
    } catch (e) {
      console.warn('playroom: the fonts did not load; texts wait for them, trying again');
      await retryWait(tries);
      return loadFonts(tries + 1);
    }
    fontsReady = true;
    bye.style.fontFamily = FACE[1] + ', sans-serif';
    if (M) M._pr_web_fonts_ready();
  }

  // --- sound: a board channel, where a new sound stops the one playing, and
  // an effect channel beside it, where a new effect replaces the last one ---
  let audio = null;
  let started = 0; // sounds started, and how often each
  const heard = new Map();
  const playing = [null, null, null]; // the board's sound, an effect, a spoken name
  const pending = [null, null, null];
  // Called in a touch's, a click's or a key's own handler: Safari on an
  // iPhone or iPad starts sound only there, and counts the end of a touch,
  // so a silent moment is played too, which unlocks the context for good.
  function unlockAudio() {
    if (!audio) {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      audio = new AC();
    }
    if (audio.state === 'running') return;
    audio.resume();
    try {
      const src = audio.createBufferSource();
      src.buffer = audio.createBuffer(1, 1, audio.sampleRate);
      src.connect(audio.destination);
      src.start();
    } catch (e) { /* no sound on this device */ }
  }
  for (const type of ['touchstart', 'touchend']) document.addEventListener(type, unlockAudio, { passive: true });
  // Older Safari knows no overscroll-behavior: the page's rubber band and
  // its pinch zoom are stopped by hand.
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  async function buffer(a) {
    if (!a.buffer) {
      a.buffer = audio.decodeAudioData(a.data.slice(0));
      a.buffer.then((b) => { a.decoded = b.length * b.numberOfChannels * 4; }, () => {});
      // Bytes that do not decode came spoiled: fetched again.
      a.buffer.catch((e) => {
        a.buffer = null;
        a.data = null;
        failed(a, e);
      });
    }
    return a.buffer;
  }
  function sound(path, channel) {
    // A new sound of the board cancels a name still on its way.
    if (channel === 0) pending[2] = null;
    if (playing[channel]) {
      try { playing[channel].stop(); } catch (e) { /* already ended */ }
      playing[channel] = null;
    }
    if (!audio) return;
    // A sound still on its way plays when it comes, unless it is late.
    const asked = (pending[channel] = { path, at: performance.now() });
    whenLoaded([path]).then(async () => {
      const a = asset(path);
      if (a.state !== 2 || pending[channel] !== asked || performance.now() - asked.at > 1500) return;
      const b = await buffer(a);
      if (pending[channel] !== asked) return;
      const src = audio.createBufferSource();
      src.buffer = b;
      src.connect(audio.destination);
      src.start();
      playing[channel] = src;
      started++;
      heard.set(path, (heard.get(path) || 0) + 1);
    }).catch(() => console.warn('playroom: cannot play ' + path));
  }

  // --- drawing: the commands of web_canvas.cpp ---
  function rgba(r, g, b, a) { return `rgba(${r},${g},${b},${a / 255})`; }
  const tinted = new Map();
  function tintedImage(img, name, r, g, b) {
    const key = `${name}|${r},${g},${b}`;
    let c = tinted.get(key);
    if (!c) {
      c = document.createElement('canvas');
      c.width = img.naturalWidth || img.width;
      c.height = img.naturalHeight || img.height;
      const t = c.getContext('2d');
      t.drawImage(img, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = `rgb(${r},${g},${b})`;
      t.fillRect(0, 0, c.width, c.height);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(img, 0, 0);
      if (tinted.size > 64) tinted.clear();
      tinted.set(key, c);
    }
    return c;
  }
  function roundRect(c, x, y, w, h, r) {
    c.beginPath();
    if (r <= 0) {
      c.rect(x, y, w, h);
      return;
    }
    c.moveTo(x + r, y);
    c.arcTo(x + w, y, x + w, y + h, r);
    c.arcTo(x + w, y + h, x, y + h, r);
    c.arcTo(x, y + h, x, y, r);
    c.arcTo(x, y, x + w, y, r);
    c.closePath();
  }
  const metricsCache = new Map();
  const pr = {
    line(kind, text) {
      const s = kind === 'quit' ? 'quit' : `${kind}: ${text}`;
      say(s, kind === 'error' ? 'error' : 'log');
    },
    open(url) {
      let u;
      try { u = new URL(url); } catch (e) { return; }
      if (u.protocol !== 'http:' && u.protocol !== 'https:') return;
      window.open(u.href, '_blank', 'noopener,noreferrer');
    },
    sound,
    want: wantVoice,
    arrived(file) { return !late.has(file); },
    language(code, table, font) {
      const chain = lang.family;
      Object.assign(lang, { code, table, font, family: '' });
      // The splash shows no names: the first language waits for the first
      // frame; a grown-up's switch is fetched at once (called from within
      // the app's frame, so what it changes of the app waits until after).
      if (!lang.started) return;
      queueMicrotask(() => {
        if (chain) {
          metricsCache.clear();
          if (fontsReady) M._pr_web_fonts_ready();
        }
        startLanguage();
      });
    },
    quit() { bye.style.display = 'flex'; },
    keepAwake() { wantAwake = true; stayAwake(); },
    measure(bold, px, run) {
      measureCtx.font = fontOf(bold, px);
      return Math.round(measureCtx.measureText(run).width);
    },
    metrics(bold, px) {
      const key = bold * 100000 + px;
      let m = metricsCache.get(key);
      if (!m) {
        measureCtx.font = `${px}px ${FACE[bold]}`;
        const t = measureCtx.measureText('Hg');
        const asc = Math.round(t.fontBoundingBoxAscent ?? px * 0.9);
        const h = asc + Math.round(t.fontBoundingBoxDescent ?? px * 0.25);
        m = [h, h, asc];
        if (fontsReady) metricsCache.set(key, m);
      }
      return m;
    },
    fontsReady() { return fontsReady ? 1 : 0; },
    nameImage(id, name) { images[id] = name; },
    imageReady(id) {
      const a = want(images[id], true);
      return a.state >= 2 ? 1 : 0; // a picture that failed draws as nothing
    },
    begin(w, h, r, g, b) {
      painted = true;
      ctx.globalAlpha = 1;
      ctx.fillStyle = `rgb(${r},${g},${b})`;
      ctx.fillRect(0, 0, w, h);
    },
    loading(w, h, r, g, b) {
      pr.begin(w, h, r, g, b);
      // Three soft dots breathing in turn: calm, and plainly not a game.
      const t = performance.now() / 1000;
      const d = Math.min(w, h) / 40;
      for (let i = 0; i < 3; i++) {
        ctx.globalAlpha = 0.35 + 0.35 * (0.5 + 0.5 * Math.sin(t * 3 - i));
        ctx.fillStyle = '#ffffff';
        ctx.beginPath();
        ctx.arc(w / 2 + (i - 1) * d * 3, h / 2, d, 0, Math.PI * 2);
        ctx.fill();
      }
      ctx.globalAlpha = 1;
    },
    image(id, cols, rows, cell, cover, x, y, w, h, r, g, b, a) {
      const entry = assets.get(images[id]);
      if (!entry || entry.state !== 2 || a === 0) return;
      const img = entry.data;
      const iw = img.naturalWidth || img.width; // an element, or a bitmap
      const ih = img.naturalHeight || img.height;
      let sx = 0, sy = 0, sw = iw, sh = ih;
      if (cell >= 0) {
        if (cols <= 0 || rows <= 0 || cell >= cols * rows) return;
        const col = cell % cols;
        const row = Math.floor(cell / cols);
        sx = Math.floor((col * iw) / cols);
        sy = Math.floor((row * ih) / rows);
        sw = Math.floor(((col + 1) * iw) / cols) - sx;
        sh = Math.floor(((row + 1) * ih) / rows) - sy;
      }
      if (cover && w > 0 && h > 0) {
        const want = w / h;
        if (sw / sh > want) {
          const cw = Math.max(1, Math.floor(sh * want));
          sx += Math.floor((sw - cw) / 2);
          sw = cw;
        } else {
          const ch = Math.max(1, Math.floor(sw / want));
          sy += Math.floor((sh - ch) / 2);
          sh = ch;
        }
      }
      if (sw <= 0 || sh <= 0 || !(w > 0) || !(h > 0)) return;
      const source = r === 255 && g === 255 && b === 255 ? img : tintedImage(img, images[id], r, g, b);
      const dx = Math.round(x), dy = Math.round(y);
      ctx.globalAlpha = a / 255;
      ctx.drawImage(source, sx, sy, sw, sh, dx, dy, Math.round(x + w) - dx, Math.round(y + h) - dy);
      ctx.globalAlpha = 1;
    },
    box(x, y, w, h, radius, thickness, r, g, b, a) {
      if (!(w > 0) || !(h > 0) || a === 0) return;
      const rad = Math.max(0, Math.min(radius || 0, w / 2, h / 2));
      if (thickness > 0) {
        const t = Math.min(Math.max(1, Math.round(thickness)), Math.min(w, h) / 2);
        ctx.strokeStyle = rgba(r, g, b, a);
        ctx.lineWidth = t;
        roundRect(ctx, x + t / 2, y + t / 2, w - t, h - t, Math.max(0, rad - t / 2));
        ctx.stroke();
      } else {
        ctx.fillStyle = rgba(r, g, b, a);
        roundRect(ctx, x, y, w, h, rad);
        ctx.fill();
      }
    },
    text(s, bold, px, x, y, r, g, b, a) {
      ctx.font = fontOf(bold, px);
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
      // Hebrew, Arabic, Persian laid out right to left (and shaped) by the
      // browser, from the same left edge the engine placed.
      ctx.direction = RTL.test(s) ? 'rtl' : 'ltr';
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.fillText(s, x, y);
    },
  };

  // --- input: one primary pointer, back, Escape, digits, visibility ---
  // A press and its release never share a frame. Only that much is kept: a
  // burst of taps faster than the frames (a child's mash) is answered by its
  // last tap, where the finger is now, not replayed a frame an edge long
  // after the hand has stopped. Keys queue one a frame (two arrows make two
  // moves), a few at most.
  const MAX_EDGES = 2;
  const MAX_KEYS = 4;
  const events = [];
  let pointerId = null;
  let pos = { x: 0, y: 0 };
  let escape = false;
  const keys = [];
  let typed = '';
  function edge(e) {
    events.push(e);
    while (events.length > MAX_EDGES) events.splice(0, 2); // edges alternate: the order holds
  }
  // Key bits as the engine counts them (host.hpp); W, A, S, D as the arrows.
  const KEY_BITS = { ArrowLeft: 1, a: 1, A: 1, ArrowRight: 2, d: 2, D: 2, ArrowUp: 4, w: 4, W: 4,
    ArrowDown: 8, s: 8, S: 8, Enter: 16, ' ': 32, Tab: 64 };
  let focus = 0;
  let frameNo = 0;
  const scale = () => window.devicePixelRatio || 1;
  function at(e) {
    const box = canvas.getBoundingClientRect();
    return { x: (e.clientX - box.left) * (canvas.width / box.width), y: (e.clientY - box.top) * (canvas.height / box.height) };
  }
  const up = (e) => {
    if (e.pointerId !== pointerId) return;
    pointerId = null;
    edge({ down: false, ...at(e), frame: frameNo });
  };
  for (const c of screens) {
    c.addEventListener('pointerdown', (e) => {
      unlockAudio();
      armBack();
      if (!e.isPrimary || pointerId !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      pointerId = e.pointerId;
      try { c.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
      edge({ down: true, ...at(e), frame: frameNo });
      e.preventDefault();
    });
    c.addEventListener('pointermove', (e) => { if (e.pointerId === pointerId) pos = at(e); });
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
    c.addEventListener('contextmenu', (e) => e.preventDefault());
    c.addEventListener('contextrestored', () => { if (M && M.calledRun) M._pr_web_redraw(); });
  }
  window.addEventListener('keydown', (e) => {
    // A key is a user's gesture as a touch is: it may start sound too.
    unlockAudio();
    armBack();
    if (e.key === 'Escape') escape = true;
    else if (/^[0-9]$/.test(e.key)) typed += e.key;
    else if (KEY_BITS[e.key] && !e.ctrlKey && !e.metaKey && !e.altKey) {
      // Held keys repeat for the arrows only, as a moving piece would.
      if ((!e.repeat || KEY_BITS[e.key] <= 8) && keys.length < MAX_KEYS) keys.push(KEY_BITS[e.key]);
    } else return;
    e.preventDefault();
  });
  // The browser's back (and Android's back gesture) steps back over entries
  // of our own, a stack of them above the page's: each back is the app's
  // back key, and the stack is topped up again, so that a run of backs
  // stays in the app. Some browsers pass over entries pushed without a
  // user's touch (Chromium), others keep them (Firefox, WebKit): the stack
  // is topped up at every touch and key press, where all of them count it,
  // and at once after a back, for those that keep that too.
  const BACK_DEPTH = 8;
  let backs = 0; // heard, for tests
  function depth() { return history.state?.playroom ?? 0; }
  function armBack() {
    if (bye.style.display === 'flex') return; // the good-bye screen lets a grown-up leave
    for (let d = depth(); d < BACK_DEPTH; d++) history.pushState({ playroom: d + 1 }, '');
  }
  window.addEventListener('popstate', () => {
    if (depth() >= BACK_DEPTH) return; // forward again, onto our own entry
    escape = true;
    backs++;
    armBack();
  });
  let wantAwake = false;
  let awake = null;
  function stayAwake() {
    if (!wantAwake || awake || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then((lock) => {
      awake = lock;
      lock.addEventListener('release', () => { awake = null; });
    }, () => { /* refused (battery saver): the screen may sleep */ });
  }
  document.addEventListener('visibilitychange', () => {
    if (!M || bye.style.display === 'flex') return;
    if (document.visibilityState === 'hidden') {
      // No frames come while hidden: the engine hears of it now.
      focus = -1;
      step(0);
    } else {
      // The first frame back brings the whole time away: the engine caps
      // the game's step, and the gate's lock counts it as it passed. The
      // canvas may have been dropped meanwhile: drawn whole again.
      focus = 1;
      if (M.calledRun) M._pr_web_redraw();
      stayAwake();
    }
  });
  bye.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    bye.style.display = 'none';
    M._pr_web_restart();
    last = performance.now();
    requestAnimationFrame(frame);
  });

  // --- the frame ---
  let last = 0;
  let typedBuf = 0;
  let drawn = 0;
  let prefetching = 0; // frames drawn since the splash handed over, up to 5
  let painted = false; // this frame drew on the canvas
  // The browser hands a canvas's frames to the screen through a few buffers
  // of the canvas's size, each made the first time a frame needs it: 12 ms
  // at a tablet's size, 40-50 ms on a slow phone, and the menu's first
  // frames, drawn one after another, needed two more. While the splash
  // stands still they are made ahead instead, a buffer in a frame of its
  // own: the canvas is touched where it changes nothing (a clear pixel
  // drawn over a pixel), which hands the same picture over again.
  const WARM_FRAMES = 4;
  let warmed = 0;
  function warmBuffers() {
    if (warmed >= WARM_FRAMES || M._pr_web_scene() !== 0) return;
    warmed++;
    ctx.fillStyle = 'rgba(0,0,0,0)';
    ctx.fillRect(0, 0, 1, 1);
  }
  // The canvas follows the page's size (a turn, a resize) and the app the
  // safe-area insets, read again whenever the page may have changed shape.
  const safe = document.getElementById('safe');
  let insetsKey = '';
  let reshaped = true;
  for (const what of ['resize', 'orientationchange']) window.addEventListener(what, () => { reshaped = true; });
  if (window.visualViewport) window.visualViewport.addEventListener('resize', () => { reshaped = true; });
  // The other canvas shown, at w x h device pixels: drawn in this same
  // frame, before the page paints, so that it never shows what it held.
  function show(w, h) {
    const i = canvas === screens[0] ? 1 : 0;
    const next = screens[i];
    if (next.width !== w || next.height !== h) {
      next.width = w;
      next.height = h;
    }
    next.style.display = '';
    canvas.style.display = 'none';
    canvas.removeAttribute('id');
    next.id = 'screen';
    canvas = next;
    ctx = contexts[i];
    M._pr_web_redraw(); // what the drawer last drew is on the other canvas
  }
  // Once the page has had a second of no change of size.
  let idleTimer = 0;
  function whenIdle(fn) {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => (window.requestIdleCallback ? requestIdleCallback(fn, { timeout: 2000 }) : fn()), 1000);
  }
  // On a phone or a tablet the other canvas is made ready for the screen
  // turned, once, while nothing else is asked of the page: the first turn's
  // frame then makes no backing store either (8 ms on a tablet).
  function readyTurned() {
    if (!window.matchMedia || !matchMedia('(pointer: coarse)').matches) return;
    const other = contexts[canvas === screens[0] ? 1 : 0];
    if (other.canvas.width === canvas.height && other.canvas.height === canvas.width) return;
    other.canvas.width = canvas.height;
    other.canvas.height = canvas.width;
    // Drawn and read back, as browsers draw a canvas not shown only when asked for its pixels.
    other.fillRect(0, 0, other.canvas.width, other.canvas.height);
    other.getImageData(0, 0, 1, 1);
  }
  // The canvas the first frame will draw on, given its size and drawn on
  // once (out of sight, under the page's splash) while the WebAssembly is
  // on its way: its first drawing makes its backing store, 40 ms of the
  // first frame on a slow phone. The first frame's show() then finds it
  // made at that size.
  function readyFirst() {
    const s = scale();
    const next = screens[canvas === screens[0] ? 1 : 0];
    const w = Math.max(1, Math.round(canvas.clientWidth * s));
    const h = Math.max(1, Math.round(canvas.clientHeight * s));
    if (drawn || (canvas.width === w && canvas.height === h)) return;
    next.width = w;
    next.height = h;
    const c = contexts[screens.indexOf(next)];
    c.fillStyle = 'rgba(0,0,0,0)';
    c.fillRect(0, 0, 1, 1);
    c.getImageData(0, 0, 1, 1); // a canvas not shown is drawn only when its pixels are asked for
  }
  function fit() {
    const s = scale();
    const w = Math.max(1, Math.round(canvas.clientWidth * s));
    const h = Math.max(1, Math.round(canvas.clientHeight * s));
    if (canvas.width !== w || canvas.height !== h) {
      show(w, h);
      reshaped = true;
      whenIdle(readyTurned);
    }
    if (!reshaped || !safe) return;
    reshaped = false;
    const st = getComputedStyle(safe);
    const px = (v) => Math.max(0, Math.round((parseFloat(v) || 0) * s));
    const edges = [st.paddingLeft, st.paddingTop, st.paddingRight, st.paddingBottom].map(px);
    const key = edges.join(',');
    if (key !== insetsKey) {
      insetsKey = key;
      M._pr_web_insets(edges[0], edges[1], edges[2], edges[3]);
    }
  }
  function step(dt) {
    fit();
    let pressed = 0, released = 0, age = 0, p = pos;
    const e = events.shift();
    const key = keys.shift() || 0;
    if (e) {
      p = pos = { x: e.x, y: e.y };
      if (e.down) { pressed = 1; age = Math.max(0, frameNo - e.frame); } else released = 1;
    }
    M.stringToUTF8(typed.slice(0, 31), typedBuf, 32);
    typed = '';
    const r = M._pr_web_frame(dt, canvas.width, canvas.height, scale(), pressed, released, p.x, p.y, age,
      escape ? 1 : 0, key, focus, typedBuf, dt);
    if (r === 1 && !painted) warmBuffers();
    painted = false;
    escape = false;
    focus = 0;
    frameNo++;
    if (r === 1 && drawn++ === 0) {
      // The canvas now shows what the page's own splash showed: it goes
      // before this frame is painted.
      document.getElementById('splash')?.remove();
      performance.mark('playroom-first-frame');
      say('web: first frame');
      fetchLater();
      lang.started = true;
      startLanguage(); // the names and their face, then the app's faces
      loadFonts(); // the splash shows no text: the faces come after it
      prefetchMenu();
    }
    // The offline copy is asked for once the splash has handed over; the
    // rest of the pack and the names tables a few frames later, not in the
    // frame that paints the menu's first look.
    if (r === 1 && prefetching < 5 && M._pr_web_scene() > 0) {
      if (prefetching === 0) keepOffline();
      if (++prefetching === 5) {
        prefetch();
        allTables();
      }
    }
    return r;
  }
  // What one frame's update and drawing cost, the last few hundred, for the
  // benchmark (bench/web.mjs).
  const frameTimes = [];
  let lastResult = -1;
  function frame(now) {
    const dt = Math.max(0, (now - last) / 1000);
    last = now;
    const t0 = performance.now();
    lastResult = step(dt);
    frameTimes.push(performance.now() - t0);
    if (frameTimes.length > 600) frameTimes.splice(0, 300);
    if (lastResult === 2) {
      pr.quit();
      return;
    }
    requestAnimationFrame(frame);
  }

  // --- start: what the splash needs, then the app; the service worker later ---
  // The offline copy is fetched once the splash has handed over, so that the
  // whole pack does not share the line with what the first screens need.
  const workers = 'serviceWorker' in navigator && /^https?:$/.test(location.protocol);
  // Every start asks the server for a newer build (past any cache): it is
  // stored whole in the background while this one plays, and takes over at
  // the next start.
  function keepOffline() {
    if (!workers) return;
    navigator.serviceWorker.register('sw.js').then((reg) => {
      if (reg.active) reg.update().catch(() => { /* offline: the build held plays */ });
      navigator.serviceWorker.ready.then(() => {
        say('web: offline ready');
        keepLanguageOffline();
      });
    }, (e) => console.warn('playroom: no offline copy: ' + e.message));
  }
  // The language's face and voices fetched before the worker ran are
  // asked for again through it (from the browser's cache), which stores
  // them; those fetched later pass through it anyway.
  function keepLanguageOffline() {
    const go = () => { for (const url of lang.fetched) fetch(url).catch(() => { /* offline: next time */ }); };
    if (navigator.serviceWorker.controller) go();
    else navigator.serviceWorker.addEventListener('controllerchange', go, { once: true });
  }
  // A newer build, complete in its cache, takes over before anything plays:
  // the app starts only once that is settled (the page then loads again,
  // from the new build). When no page of the old build is open (the app
  // started afresh), the browser has already handed over; when one was
  // (a reload), the new build takes over once the old worker is idle, which
  // is at once unless it is still answering this page's first requests.
  const settled = !workers ? Promise.resolve(true) : navigator.serviceWorker.getRegistration().then((reg) => {
    if (!reg || !reg.waiting || !navigator.serviceWorker.controller) return true;
    console.log('web: a new build takes over');
    let waiting = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      // Later than that, the game has started: it plays on, never reloaded.
      if (waiting) location.reload();
    }, { once: true });
    reg.waiting.postMessage('take-over');
    // Should it not take over by then, the build held plays.
    return new Promise((ok) => setTimeout(() => {
      waiting = false;
      ok(true);
    }, 3000));
  }, () => true);
  async function fetched(file, tries) {
    const r = await fetch(file, tries > 1 ? { cache: 'reload' } : {});
    if (!r.ok) throw new Error('status ' + r.status);
    return r;
  }
  // Whether this browser decodes Ogg Vorbis (Safari before 18.4 does not):
  // asked once, at start, of the media element and then of Web Audio
  // itself with a sound a few bytes long; where not, every sound comes as
  // the MP3 the build made beside it.
  // Whether this browser decodes AVIF: a picture of one pixel, inline in
  // boot.json, decoded as the page starts (no fetch); the splash's pictures
  // wait on the answer.
  let avifProbed;
  const avifDecodes = new Promise((ok) => { avifProbed = ok; });
  function probeAvif() {
    if (!boot.avifProbe || !Object.keys(boot.avif || {}).length) return Promise.resolve(false);
    const img = new Image();
    img.src = 'data:image/avif;base64,' + boot.avifProbe;
    return img.decode().then(() => img.naturalWidth === 1, () => false);
  }
  let oggProbed;
  const oggDecodes = new Promise((ok) => { oggProbed = ok; });
  async function probeOgg() {
    if (!new Audio().canPlayType('audio/ogg; codecs=vorbis')) return false;
    const OAC = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!OAC || !boot.probe) return true;
    const bytes = Uint8Array.from(atob(boot.probe), (c) => c.charCodeAt(0));
    return new Promise((ok) => {
      const done = (v) => ok(v);
      try {
        const p = new OAC(1, 1, 44100).decodeAudioData(bytes.buffer, () => done(true), () => done(false));
        if (p && p.then) p.then(() => done(true), () => done(false));
      } catch (e) {
        done(false);
      }
    });
  }
  const bootRead = needed('boot.json', async (tries) => (await fetched('boot.json', tries)).json()).then((b) => {
    boot = b;
    for (const f of b.later?.scenes || []) late.add(f);
    for (const p of [...(b.needs['scenes/splash.json'] || []), ...(b.first['scenes/menu.json'] || [])]) held.add(p);
    probeAvif().then(avifProbed, () => avifProbed(false));
  });
  // The other scenes' files and what sounds need (the Ogg probe, the MP3
  // copies' names), asked for once the splash shows: the first frame does
  // not wait on them. A scene asked for before its file is in waits for it
  // (pr.arrived), and so do sounds for the probe.
  let laterAsked = false;
  function fetchLater() {
    if (laterAsked) return;
    laterAsked = true;
    if (!boot.later) {
      probeOgg().then(oggProbed, () => oggProbed(false));
      return;
    }
    needed(boot.later.file, async (tries) => (await fetched(boot.later.file, tries)).json()).then((l) => {
      for (const f of boot.later.scenes) {
        put(f, l.scenes[f] ?? '');
        late.delete(f);
      }
      boot.mp3 = l.mp3 || {};
      boot.probe = l.probe;
      probeOgg().then(oggProbed, () => oggProbed(false));
    });
  }
  // Only a head start: whatever befalls it, the app starts as it would.
  bootRead.then(readyFirst).catch(() => {});
  // The app plays once the splash's pictures are in too (the page asks for
  // them with itself); main() runs before, while they come.
  const bootReady = bootRead.then(() => whenLoaded(boot.needs['scenes/splash.json'] || []));
  function loadScript(tries) {
    return new Promise((ok, fail) => {
      const script = document.createElement('script');
      script.src = tries > 1 ? 'playroom.js?try=' + tries : 'playroom.js';
      // A file cut short runs as a syntax error: it defines nothing.
      script.onload = () => (typeof window.createPlayroom === 'function' ? ok() : fail(new Error('incomplete')));
      script.onerror = () => fail(new Error('not loaded'));
      document.head.appendChild(script);
    });
  }
  settled.then(() => needed('playroom.js', loadScript)).then(() => {
    const app = {
      print: (s) => say(s),
      printErr: (s) => say(s, 'warn'),
      // The WebAssembly is fetched here, so that a failed fetch or a file
      // cut short is tried again.
      instantiateWasm(imports, done) {
        needed('playroom.wasm', async (tries) => {
          const r = await fetched('playroom.wasm', tries);
          if (/wasm/.test(r.headers.get('Content-Type'))) return WebAssembly.instantiateStreaming(r, imports);
          return WebAssembly.instantiate(await r.arrayBuffer(), imports);
        }).then((w) => done(w.instance, w.module));
        return {};
      },
      // The pack is laid out while the WebAssembly is still on its way (the
      // file system is there before the module runs), so that none of it
      // waits after the last byte; the app starts once both are done.
      preInit: [() => {
        FS = app.FS;
        app.addRunDependency('pack');
        bootRead.then(() => {
          // Scene files in full; every other file of the pack as its name,
          // so the scene loader finds it: the page fetches its content.
          for (const f of boot.files) if (!late.has(f)) put(f, boot.scenes[f] ?? '');
          // The list of languages; their tables come later (startLanguage).
          put('lang/index.json', boot.languages.index);
          app.removeRunDependency('pack');
        });
      }],
      preRun: [(mod) => {
        M = mod;
        mod.pr = pr;
      }],
      // The app has started (main() has run); its first frame, where the
      // splash's time starts, waits for the splash's pictures.
      postRun: [() => {
        typedBuf = M._malloc(32);
        bootReady.then(() => {
          last = performance.now();
          requestAnimationFrame(frame);
        });
      }],
    };
    window.createPlayroom(app);
  });
  // For tests: the driver's read-only questions (scene, query, windows, targets).
  function ask(line) {
    if (!M || !M.calledRun) return '';
    const p = M._malloc(line.length * 3 + 1);
    M.stringToUTF8(line, p, line.length * 3 + 1);
    const answer = M.UTF8ToString(M._pr_web_ask(p));
    M._free(p);
    return answer;
  }
  window.playroom = { ask,
    state: () => ({ frames: frameNo, drawn, last: lastResult, sounds: started,
      audio: audio ? audio.state : 'none', fonts: fontsReady, backs, warmed }),
    heard: () => Object.fromEntries(heard),
    lines: (from = 0) => ({ next: said.first + said.list.length, lines: said.list.slice(Math.max(0, from - said.first)) }),
    frameTimes,
    // What the page holds, in bytes: the WebAssembly's memory, pictures as
    // decoded pixels, files as fetched, sounds as decoded (for the benchmark).
    memory: () => {
      const m = { wasm: M && M.HEAP8 ? M.HEAP8.length : 0, pixels: 0, files: 0, sound: 0 };
      for (const a of assets.values()) {
        if (a.state !== 2 || !a.data) continue;
        if (a.data instanceof Image) m.pixels += a.data.naturalWidth * a.data.naturalHeight * 4;
        else if (window.ImageBitmap && a.data instanceof ImageBitmap) m.pixels += a.data.width * a.data.height * 4;
        else m.files += a.data.byteLength;
        m.sound += a.decoded || 0;
      }
      return m;
    },
    // How much of the pack's pictures and sounds has arrived, 0 to 1.
    loaded: () => {
      const all = boot ? boot.files.filter((f) => /^(images|sounds)\//.test(f)) : [];
      return all.length ? all.filter((f) => assets.get(f)?.state >= 2).length / all.length : 0;
    } };
})();
