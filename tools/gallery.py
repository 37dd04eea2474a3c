#!/usr/bin/env python3
"""Plays through the app with the headless driver and writes a screenshot of
every screen and state worth looking at into docs/screenshots/.

    tools/gallery.py [build/playroom] [docs/screenshots] [WxH] [GUI_SCALE]

GUI_SCALE is the device pixels per dialog pixel (default 1); a 6-inch
1080x1920 phone reports 2.625.
"""
import collections
import os
import subprocess
import sys

BIN = sys.argv[1] if len(sys.argv) > 1 else "build/playroom"
OUT = sys.argv[2] if len(sys.argv) > 2 else "docs/screenshots"
SIZE = sys.argv[3] if len(sys.argv) > 3 else "540x960"
GUI_SCALE = sys.argv[4] if len(sys.argv) > 4 else "1"


class Driver:
    def __init__(self):
        self.p = subprocess.Popen([BIN, "--headless", "--seed", "7", "--size", SIZE,
                                   "--gui-scale", GUI_SCALE, "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                  bufsize=1)

    def run(self, *commands):
        """Sends commands, then `scene` as a marker; returns the lines before it."""
        for c in commands:
            self.p.stdin.write(c + "\n")
        self.p.stdin.write("scene\n")
        self.p.stdin.flush()
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("the driver stopped")
            line = line.rstrip("\n")
            if line.startswith("scene: "):
                return lines
            if line.startswith("error: "):
                raise SystemExit(line)
            lines.append(line)

    def shot(self, name):
        self.run("screenshot " + os.path.join(OUT, name + ".png"))

    def sprite(self, path):
        line = self.run("query " + path)[0]
        return line.split(" sprite=")[1].split(" ")[0]

    def target_centre(self, name):
        """The centre of a target the driver lists, in screen pixels."""
        for line in self.run("targets"):
            if line.startswith("target: " + name + " "):
                x, y, w, h = (float(v) for v in line.split(" rect=")[1].split(","))
                return x + w / 2, y + h / 2
        raise SystemExit("no target " + name)

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def solve_3x3(board):
    """Cells of the tiles to tap, in order, to solve a 3x3 board (8 = empty)."""
    goal = tuple(range(9))
    start = tuple(board)
    prev = {start: None}
    queue = collections.deque([start])
    while queue:
        s = queue.popleft()
        if s == goal:
            break
        e = s.index(8)
        r, c = divmod(e, 3)
        for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nr, nc = r + dr, c + dc
            if 0 <= nr < 3 and 0 <= nc < 3:
                t = nr * 3 + nc
                n = list(s)
                n[e], n[t] = n[t], n[e]
                n = tuple(n)
                if n not in prev:
                    prev[n] = (s, t)
                    queue.append(n)
    taps = []
    s = goal
    while prev[s] is not None:
        s, t = prev[s]
        taps.append(t)
    return taps[::-1]


def main():
    os.makedirs(OUT, exist_ok=True)
    d = Driver()
    d.run("frames 1")
    d.shot("01_splash")
    d.run("wait 2.1", "frames 2")
    d.shot("02_menu_sounds")
    d.run("click soundhandler_start.logsound1", "frames 3")
    d.shot("03_sound_board_farm")
    d.run("click /groups/farm/cow", "frames 10")
    d.shot("03b_sound_tile_beats")
    d.run("wait 1.5")
    d.run("click soundshandler.back", "frames 3")
    # The second start of the menu asks for a rating; "Not now" closes it.
    d.shot("04_rating_popup")
    w, h = (int(v) for v in SIZE.split("x"))
    x, y = d.target_centre("rating/not_now")
    d.run("tap %d %d" % (x, y), "frames 2", "tap-object /tabs/puzzle", "frames 2")
    d.shot("05_menu_puzzles")
    d.run("click puzzle_navigation.logsound1", "frames 2")
    d.shot("06_level_canvas")
    d.run("click puzzle_navigation.Cancel", "click puzzle_navigation.Open", "frames 2")
    d.shot("07_level_window")
    d.run("gui CANCEL", "frames 2", "click puzzle_navigation.logsound1", "frames 1",
          "click puzzle_navigation.Easy", "frames 3")
    d.shot("08_easy_unshuffled")
    d.run("click puzzle_easy.Randomize", "frames 4")
    d.shot("09b_easy_shuffle_travel")
    d.run("wait 0.7")
    d.shot("09_easy_shuffled")
    d.run("click puzzle_easy.setpreview", "wait 0.4")
    d.shot("10_easy_preview")
    d.run("click puzzle_easy.setpreview", "wait 0.4")
    board = []
    for k in range(9):
        name = d.sprite("playing_puzzle/#%d" % k)
        board.append(8 if "empty" in name else int(name.split("#")[1]))
    taps = solve_3x3(board)
    for i, t in enumerate(taps):
        d.run("tap-object playing_puzzle/#%d" % t, "frames 2")
        if i == 1:
            # Four frames into a slide of about eight.
            d.run("frames 2")
            d.shot("10b_easy_mid_slide")
        d.run("wait 0.3")
    d.run("frames 20")
    d.shot("11_easy_won")
    d.run("wait 3")
    d.shot("11b_easy_won_after")
    d.run("gui Exit", "frames 3", "click puzzle_navigation.logsound4", "frames 1",
          "click puzzle_navigation.Hard", "frames 3", "click hard_puzzle.Randomize", "wait 0.7")
    d.shot("12_hard_shuffled")
    d.run("click hard_puzzle.back", "frames 3", "click puzzle_navigation.logsound10",
          "frames 1", "click puzzle_navigation.Vhard", "frames 3",
          "click Very_hard_puzzle.Randomize", "wait 0.7")
    d.shot("13_very_hard_shuffled")
    d.run("click Very_hard_puzzle.back", "frames 3", "tap-object /tabs/memos", "frames 2")
    d.shot("14_menu_memory")
    d.run("click memo_navigation.logsound2", "frames 3", "wait 0.6")
    d.shot("15_memory_face_up")
    faces = collections.defaultdict(list)
    for k in range(24):
        faces[d.sprite("memos/#%d" % k)].append(k)
    pairs = list(faces.values())
    d.run("click memo.onstartclick", "wait 0.6")
    d.run("tap-object memos/#%d" % pairs[0][0], "frames 6")
    d.shot("16b_memory_mid_flip")
    d.run("wait 0.3")
    d.shot("16_memory_first_card")
    d.run("tap-object memos/#%d" % pairs[1][0], "wait 0.3")
    d.shot("17_memory_miss")
    d.run("wait 1.2")
    for i, (a, b) in enumerate(pairs):
        d.run("tap-object memos/#%d" % a, "frames 2", "tap-object memos/#%d" % b, "frames 2")
        if i == 2:
            d.run("frames 14")
            d.shot("17b_memory_pair_pops")
    d.run("frames 30")
    d.shot("18_memory_won")
    d.run("gui Exit", "frames 3", "tap-object /tabs/about", "frames 2")
    d.shot("19_menu_about")
    d.run("click ButtonScript.ButtonClick", "frames 2")
    d.shot("20_interstitial")
    # A tap on the advert meets the grown-up gate; a wrong answer locks it.
    d.run("tap %d %d" % (w / 2, h / 2), "frames 3")
    d.shot("21_grown_up_gate")
    d.run("type 0", "frames 1", "type 000", "frames 1")
    wrong = [l for l in d.run("frames 1") if l.startswith("gate: ")]
    if wrong and wrong[-1] == "gate: passed":  # 1 in 10,000: try once more
        d.run("tap %d %d" % (w / 2, h / 2), "frames 3", "type 1111", "frames 1")
    d.run("tap %d %d" % (w / 2, h / 2), "frames 60")
    d.shot("22_gate_locked")
    d.run("key escape", "frames 2", "key escape", "frames 2", "tap-object /tabs/puzzle",
          "frames 2", "click puzzle_navigation.logsound2", "frames 1",
          "click puzzle_navigation.Easy", "frames 3", "click puzzle_easy.Open1", "frames 2")
    d.shot("23_change_level")
    d.close()


if __name__ == "__main__":
    main()
