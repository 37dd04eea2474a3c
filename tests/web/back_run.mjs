// A run of the browser's backs never leaves the app: on a sound board, on
// the menu and with the grown-up gate up, every back reaches the app as its
// back key and the page stays, on its own address. Written for any engine's
// driver: `app` is page-like, with
//   open()      loads the page and waits for the menu
//   tap(path)   a real touch on the app's target at path (driver paths)
//   back()      the browser's back, as a user presses it
//   frames(n)   waits n of the app's frames (a second at most: none come
//               once the app has quit)
//   eval(fn)    runs fn in the page, returns its result (undefined once gone)
//   url()       the address the tab shows
// and returns what it saw, for the caller's assertions: `runs` has, for
// each screen, where the app was after each back (a scene number, 'bye' for
// the good-bye screen, 'gone' once the page is left) and how many backs it
// heard (the good-bye screen hears them too, and lets them by).
const state = (app) => app.eval(() => window.playroom && {
  at: document.getElementById('bye').style.display === 'flex' ? 'bye'
    : Number(/scene: (\d+)/.exec(window.playroom.ask('scene'))?.[1] ?? -1),
  backs: window.playroom.state().backs,
});

// Each run starts with a touch or two, as a child's play does, then backs
// in a row. With the gate up, the first back closes it and the second is
// the about tab's own back: the app quits to its good-bye screen.
export const RUNS = [
  { name: 'sound board', taps: ['musicPanel/board_birds'], backs: 5 },
  { name: 'menu', taps: ['tabs/puzzle'], backs: 5 }, // the first back of the board's run went there
  { name: 'gate', taps: ['tabs/about', 'aboutPanel/app3'], backs: 4 },
];

export async function backRun(app) {
  await app.open();
  const home = await app.url();
  const runs = [];
  for (const run of RUNS) {
    for (const path of run.taps) await app.tap(path);
    const before = (await state(app))?.backs ?? 0;
    const seen = [];
    for (let i = 0; i < run.backs; i++) {
      await app.back();
      // No frames come once the app has quit.
      if (typeof seen.at(-1) === 'number' || !seen.length) await app.frames(3);
      else await new Promise((ok) => setTimeout(ok, 100));
      seen.push((await state(app))?.at ?? 'gone');
    }
    runs.push({ name: run.name, seen, heard: ((await state(app))?.backs ?? 0) - before });
  }
  return { home, runs, url: await app.url() };
}
