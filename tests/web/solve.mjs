// The shortest solution of a 3x3 sliding puzzle, as the cells to tap.
// board[k] is the piece cell k shows, 0 to 7, and 8 for the empty cell; it is
// solved when every cell k shows piece k.
export function solve3x3(board) {
  const goal = '012345678';
  const start = board.join('');
  const back = new Map([[start, null]]);
  const queue = [start];
  for (let i = 0; i < queue.length && !back.has(goal); i++) {
    const s = queue[i];
    const blank = s.indexOf('8');
    const r = Math.floor(blank / 3), c = blank % 3;
    for (const [dr, dc] of [[-1, 0], [1, 0], [0, -1], [0, 1]]) {
      if (r + dr < 0 || r + dr > 2 || c + dc < 0 || c + dc > 2) continue;
      const k = (r + dr) * 3 + c + dc; // the tapped cell slides into the blank
      const t = s.split('');
      [t[k], t[blank]] = [t[blank], t[k]];
      const next = t.join('');
      if (!back.has(next)) {
        back.set(next, [s, k]);
        queue.push(next);
      }
    }
  }
  if (!back.has(goal)) throw new Error('no solution for ' + start);
  const taps = [];
  for (let s = goal; back.get(s); s = back.get(s)[0]) taps.unshift(back.get(s)[1]);
  return taps;
}
