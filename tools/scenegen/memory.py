#!/usr/bin/env python3
"""Writes assets/scenes/memory.json, the memory game's scene.

Run by hand after changing the layout; the JSON it writes is committed.
The world is 1080x1920 (portrait). Twelve pairs are laid out 4 x 6 with
gaps, so that no two colliders overlap and every card is big enough for a
small finger on a phone; a smaller game uses the first cards, larger. The bottom 180 units stay free for the banner advert.
"""
import json
import os

from layouts import LANDSCAPE, TABLET, TABLET_LANDSCAPE, check, derive, find, head, land
from menu_scenelib import word

COLS, ROWS = 4, 6
CARD = 204          # world units; about 13 mm on a 6-inch phone
GAP = 16
STEP = CARD + GAP
PAD = 20
BOARD_TOP = 200
BOARD_H = ROWS * STEP - GAP + 2 * PAD
BOARD_Y = BOARD_TOP + BOARD_H // 2

SETS = 4
FACES = 12
SLOT, SLOT_STEP = 74, 84   # the row of pairs found, under the start button
PAIRS_Y = 1806


def card(k):
    col, row = k % COLS, k // COLS
    x = (col - (COLS - 1) / 2) * STEP
    y = (row - (ROWS - 1) / 2) * STEP
    return {"name": "card%02d" % (k + 1), "position": [round(x), round(y)],
            "size": [CARD, CARD], "sprite": "images/cards/back.png", "collider": True}


def scene():
    # Wider than the twelve pairs' 4 x 6 need: a smaller game lays its fewer
    # cards out over the whole board, larger (the game places them itself).
    width = 1040
    height = BOARD_H
    memos = {"name": "memos", "position": [540, BOARD_Y], "size": [width, height],
             "fill": {"color": "#fff6dc", "radius": 44},
             "children": [card(k) for k in range(COLS * ROWS)]}
    start_btn = {"name": "Start_btn", "position": [540, 1644], "size": [576, 192],
                 "sprite": "images/ui/button_green.png",
                 "button": {"onClick": [{"class": "memo", "action": "onstartclick"}]},
                 "children": [{"name": "caption", "position": [0, -8], "size": [500, 150],
                               "text": dict(word("memory.start"), size=84, color="#ffffff")}]}
    # The only way off this screen besides a win: it opens the dialog whose
    # "Exit" leads back to the menu.
    # The way back to the menu: the card-set picker's own `back`, on a
    # controller of its own here (its status text stays empty).
    home = {"name": "home_btn", "position": [110, 100], "size": [200, 200],
            "sprite": "images/ui/back.png",
            "button": {"onClick": [{"class": "memo_navigation", "action": "back",
                                    "target": "/home_btn"}],
                       "sound": "sounds/effects/tap.wav"},
            "controllers": [{"class": "memo_navigation", "fields": {"t": "/home_btn/status"}}],
            "children": [{"name": "status", "text": {"text": ""}}]}
    title = {"name": "title", "position": [540, 100], "size": [640, 120],
             "text": dict(word("memory.title"), size=84, color="#7b2cbf")}
    fields = {"memos": "/memos", "deafault": "images/cards/back.png",
              "Start_btn": "/Start_btn"}
    for s in range(1, SETS + 1):
        fields["memo_%d" % s] = ["images/cards/set%d/%02d.png" % (s, f)
                                 for f in range(1, FACES + 1)]
    # One small card for each pair found, filled in as the game goes.
    slots = [{"name": "pair%02d" % (k + 1),
              "position": [round((k - (FACES - 1) / 2) * SLOT_STEP), 0],
              "size": [SLOT, SLOT], "fill": {"color": "#fff6dc", "radius": 16}, "sprite": ""}
             for k in range(FACES)]
    pairs = {"name": "pairs", "position": [540, PAIRS_Y], "size": [FACES * SLOT_STEP, SLOT],
             "children": slots}
    fields["pairs_row"] = "/pairs"
    controller = {"name": "memo", "controllers": [{"class": "memo", "fields": fields}]}
    objects = [title, home, memos, start_btn, pairs, controller]
    landscape(objects)
    landscape(objects, **TABLET_SIDEWAYS)
    for layout in (TABLET, TABLET_LANDSCAPE):
        derive(objects, layout)
        check(objects, layout)
    return {"version": 1, "layouts": head(), "background": "#ffc93c", "objects": objects}


# Landscape (1920 x 1080): the cards six across and four down on the left,
# the way back, the title, START and the pairs found in a column beside them.
LAND_BOARD = (725, 520)
LAND_SCALE = 1.0
COLUMN_X = 1668
LAND_COLS = 6
# The column's rows: the way back, the title, START, the pairs found.
LAND_ROWS = (115, 290, 480, 760)
# On a tablet held sideways (1792 x 1224) the same, the cards larger, the
# column narrower and the pairs found in one row under the board, where the
# taller screen has room (the rule would leave the way back on the board's
# corner and a band under the cards).
TABLET_SIDEWAYS = {"layout": TABLET_LANDSCAPE, "board": (692, 525), "scale": 1.0,
                   "column_x": 1590, "rows": (170, 420, 660), "home_dx": 0,
                   "column_scale": (1.0, 0.5, 0.7), "start_size": (400, 155),
                   "pairs_at": (692, 1080), "slots": (12, 1)}


def landscape(objects, layout=LANDSCAPE, board=LAND_BOARD, scale=LAND_SCALE, column_x=COLUMN_X,
              rows=LAND_ROWS, home_dx=-190, column_scale=(1.0, 0.7, 0.8), start_size=None,
              pairs_at=None, slots=(4, 3)):
    def put(path, at, scale=1.0, parent=(0, 0), size=None):
        land(find(objects, path), at, scale, parent, size, layout)

    put("memos", board, scale,
        size=((LAND_COLS * STEP - GAP + 2 * PAD) * scale,
              (COLS * ROWS // LAND_COLS * STEP - GAP + 2 * PAD) * scale))
    card_rows = COLS * ROWS // LAND_COLS
    for k in range(COLS * ROWS):
        col, row = k % LAND_COLS, k // LAND_COLS
        put("memos/card%02d" % (k + 1),
            (board[0] + (col - (LAND_COLS - 1) / 2) * STEP * scale,
             board[1] + (row - (card_rows - 1) / 2) * STEP * scale), scale, board)
    put("home_btn", (column_x + home_dx, rows[0]), column_scale[0])
    put("title", (column_x, rows[1]), column_scale[1])
    put("Start_btn", (column_x, rows[2]), column_scale[2], size=start_size)
    slots_x, slots_y = slots
    pairs_at = pairs_at or (column_x, rows[3])
    put("pairs", pairs_at, size=(slots_x * SLOT_STEP, slots_y * SLOT_STEP))
    for k in range(FACES):
        col, row = k % slots_x, k // slots_x
        put("pairs/pair%02d" % (k + 1),
            (pairs_at[0] + (col - (slots_x - 1) / 2) * SLOT_STEP,
             pairs_at[1] + (row - (slots_y - 1) / 2) * SLOT_STEP), parent=pairs_at)


def dump(value, indent=0):
    """JSON with one object per line where it fits, for readable diffs."""
    flat = json.dumps(value)
    if len(flat) + indent <= 96 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(__file__), "..", "..")
    out = os.path.join(root, "assets", "scenes", "memory.json")
    # Built first: a generator that fails leaves the scene file as it was.
    text = dump(scene()) + "\n"
    with open(out, "w") as f:
        f.write(text)
