#!/usr/bin/env python3
"""Writes the three puzzle scene files (Easy 3x3, Hard 4x4, Very hard 5x5).

Run from the repository root after changing the layout:
    python3 tools/scenegen/puzzle_scenes.py
The generated JSON is committed; the build only copies it.
"""
import json
import pathlib

from layouts import TABLET, TABLET_LANDSCAPE, WORLDS, check, derive, find, head, land
from menu_scenelib import word

PICTURES = 10
BOARD = 940          # world units across the board, in a 1080 wide world
GAP = 8              # between cells, so no two colliders touch
BOARD_Y = 943        # centre of the board
TITLE_Y = 120
MOVES_Y = 250        # the move count, under the title
HELP_Y = 360         # the row of help buttons between the count and the board
HELP_SIZE = [320, 150]
ROW_Y = 1545         # PREVIEW and RANDOMIZE; CHANGE LEVEL under them
LEVEL_Y = 1745

LEVELS = [
    ("puzzle_easy", 3, "puzzle_easy.json", "level.easy"),
    ("hard_puzzle", 4, "puzzle_hard.json", "level.hard"),
    ("Very_hard_puzzle", 5, "puzzle_very_hard.json", "level.very_hard"),
]


def picture(k):
    return f"images/puzzle/picture{k}.png"


def caption(word_id, size=64):
    return {"name": "Text", "position": [0, -6], "size": [440, 130],
            "text": dict(word(word_id), size=size, color="#ffffff", bold=True)}


# The soft tick of a way somewhere (back, the levels); the game's own
# buttons answer with their moves.
TAP = "sounds/effects/tap.wav"


def button(name, cls, action, art, position, size, word_id, sound=None):
    click = {"onClick": [{"class": cls, "action": action}]}
    if sound:
        click["sound"] = sound
    return {"name": name, "position": position, "size": size,
            "sprite": f"images/ui/{art}.png", "button": click,
            "children": [caption(word_id)]}


def help_button(name, cls, action, art, x, word_id):
    """A help button: hidden until the screen has a board to help with."""
    return {"name": name, "active": False, "position": [x, HELP_Y], "size": HELP_SIZE,
            "sprite": f"images/ui/{art}.png",
            "button": {"onClick": [{"class": cls, "action": action}]},
            "children": [{"name": "Text", "position": [0, -5],
                          "size": [HELP_SIZE[0] - 40, HELP_SIZE[1] - 40],
                          "text": dict(word(word_id), size=54, color="#ffffff",
                                       bold=True)}]}


def hint_glow():
    """What a hint lays over the piece to move: a glow and a copy of the piece."""
    return {"name": "hint_glow", "active": False, "position": [540, BOARD_Y],
            "size": [100, 100], "fill": {"color": "#ffd60a", "radius": 28},
            "children": [{"name": "hint_piece", "position": [0, 0], "size": [100, 100],
                          "sprite": ""}]}


def cells(n):
    pitch = BOARD / n
    out = []
    for k in range(n * n):
        row, col = divmod(k, n)
        x = (col - (n - 1) / 2) * pitch
        y = (row - (n - 1) / 2) * pitch
        out.append({"name": f"cell{k}", "position": [round(x, 3), round(y, 3)],
                    "size": [round(pitch - GAP, 3)] * 2, "sprite": "", "collider": True})
    return out


def scene(cls, n, title):
    last = n * n - 1
    fields = {}
    for k in range(1, PICTURES + 1):
        fields[f"puzzle{k}"] = [f"{picture(k)}#{p}" for p in range(last)] + \
            ["images/puzzle/empty.png"]
    fields["lastSpritr"] = [f"{picture(k)}#{last}" for k in range(1, PICTURES + 1)]
    fields["SetPre_btn"] = "SetPre_btn"
    fields["randmize_btn"] = "randmize_btn"
    fields["playing_puzzle"] = "playing_puzzle"
    fields["moves_label"] = "moves"
    fields["hint_btn"] = "hint"
    fields["showme_btn"] = "showme"
    fields["undo_btn"] = "undo"
    fields["hint_glow"] = "hint_glow"
    edge = BOARD + 2 * GAP
    return {
        "version": 1,
        "world": [1080, 1920],
        "layouts": head(),
        "background": "#e9dcf2",
        "backdrop": "images/ui/background.png",
        "grids": {picture(k): [n, n] for k in range(1, PICTURES + 1)},
        "objects": [
            # Centred over the board, as the board is; the back arrow keeps
            # clear of the longest title.
            {"name": "title", "position": [540, TITLE_Y], "size": [640, 150],
             "text": dict(word(title), size=84, color="#7a3cc4", bold=True)},
            # The moves since the last shuffle; empty until the first one.
            {"name": "moves", "position": [540, MOVES_Y], "size": [600, 60],
             "text": {"text": "", "size": 50, "color": "#5b2a9a", "bold": True}},
            {"name": "back_btn", "position": [120, TITLE_Y], "size": [200, 200],
             "sprite": "images/ui/back.png",
             "button": {"onClick": [{"class": cls, "action": "back"}], "sound": TAP}},
            {"name": "board_frame", "position": [540, BOARD_Y], "size": [edge + 40, edge + 40],
             "fill": {"color": "#ff9f43", "radius": 44}},
            {"name": "playing_puzzle", "position": [540, BOARD_Y], "size": [edge, edge],
             "fill": {"color": "#fffaf0", "radius": 24}, "children": cells(n)},
            hint_glow(),
            help_button("hint", cls, "Hint", "button_yellow", 200, "puzzle.hint"),
            help_button("showme", cls, "ShowMe", "button_purple", 540, "puzzle.show_me"),
            help_button("undo", cls, "Undo", "button_pink", 880, "puzzle.undo"),
            button("SetPre_btn", cls, "setpreview", "button_green", [285, ROW_Y], [490, 190],
                   "puzzle.preview"),
            button("randmize_btn", cls, "Randomize", "button_orange", [795, ROW_Y], [490, 190],
                   "puzzle.randomize"),
            button("level_btn", cls, "Open1", "button_blue", [540, LEVEL_Y], [600, 190],
                   "puzzle.change_level", TAP),
            {"name": "puzzle", "controllers": [{"class": cls, "fields": fields}]},
        ],
    }


# Landscape (1920 x 1080): the board on the left, as tall as the world
# allows above the banner's room; the title and the count on the right,
# over two columns of buttons: the help buttons, and the game's own. The
# hint's glow is placed by the controller over the hinted piece, wherever
# that stands.
LAND_BOARD = (575, 505)
LAND_BOARD_SCALE = 0.86
HELP_X, GAME_X = 1235, 1665
ROWS_Y = [390, 580, 770]


def landscape(objects):
    def put(name, at, scale=1.0, size=None):
        land(find(objects, name), at, scale, size=size)

    put("board_frame", LAND_BOARD, LAND_BOARD_SCALE)
    put("playing_puzzle", LAND_BOARD, LAND_BOARD_SCALE)
    put("back_btn", (HELP_X - 60, 115))
    put("title", ((HELP_X + GAME_X) / 2 + 120, 115), 0.8)
    put("moves", ((HELP_X + GAME_X) / 2 + 120, 240))
    for name, y in zip(["hint", "showme", "undo"], ROWS_Y):
        put(name, (HELP_X, y), size=(HELP_SIZE[0], 165))
    for name, y in zip(["SetPre_btn", "randmize_btn", "level_btn"], ROWS_Y):
        put(name, (GAME_X, y), size=(460, 165))


# On a tablet the board takes what the rule would leave to bands. Held
# upright: the board as wide as the rows above and below leave it, the three
# game buttons in one row under it (the title, the count and the help
# buttons stand as the rule puts them). Held sideways: the board as tall as
# the world allows, the two columns of buttons beside it.
TABLET_BOARD_EDGE = {TABLET: 980, TABLET_LANDSCAPE: 1080}
TABLET_BOARD = {TABLET: (WORLDS[TABLET][0] / 2, 880), TABLET_LANDSCAPE: (570, 570)}
TABLET_ROW_Y = 1468
TABLET_ROW_PITCH, TABLET_BUTTON = 440, (420, 165)
SIDE_HELP_X, SIDE_GAME_X, SIDE_ROWS_Y = 1290, 1610, [430, 660, 890]


def tablets(objects):
    edge = BOARD + 2 * GAP + 40
    for layout in (TABLET, TABLET_LANDSCAPE):
        def put(name, at, scale=1.0, size=None):
            land(find(objects, name), at, scale, size=size, layout=layout)

        board_scale = TABLET_BOARD_EDGE[layout] / edge
        put("board_frame", TABLET_BOARD[layout], board_scale)
        put("playing_puzzle", TABLET_BOARD[layout], board_scale)
    # Upright: PREVIEW, RANDOMIZE and CHANGE LEVEL in a row.
    for k, name in enumerate(["SetPre_btn", "randmize_btn", "level_btn"]):
        at = (WORLDS[TABLET][0] / 2 + (k - 1) * TABLET_ROW_PITCH, TABLET_ROW_Y)
        land(find(objects, name), at, TABLET_BUTTON[0] / 600, size=TABLET_BUTTON,
             layout=TABLET)
    # Sideways: the back arrow and the title over the two columns.
    side = TABLET_LANDSCAPE
    land(find(objects, "back_btn"), (SIDE_HELP_X - 50, 120), layout=side)
    land(find(objects, "title"), ((SIDE_HELP_X + SIDE_GAME_X) / 2 + 100, 120), 0.65, layout=side)
    land(find(objects, "moves"), ((SIDE_HELP_X + SIDE_GAME_X) / 2 + 90, 250), 0.8, layout=side)
    for name, y in zip(["hint", "showme", "undo"], SIDE_ROWS_Y):
        land(find(objects, name), (SIDE_HELP_X, y), 0.9, size=(290, 165), layout=side)
    for name, y in zip(["SetPre_btn", "randmize_btn", "level_btn"], SIDE_ROWS_Y):
        land(find(objects, name), (SIDE_GAME_X, y), 0.65, size=(310, 165), layout=side)
    for layout in (TABLET, TABLET_LANDSCAPE):
        derive(objects, layout)
        check(objects, layout)


def main():
    out_dir = pathlib.Path(__file__).resolve().parents[2] / "assets" / "scenes"
    for cls, n, file, title in LEVELS:
        doc = scene(cls, n, title)
        landscape(doc["objects"])
        tablets(doc["objects"])
        text = json.dumps(doc, indent=1)
        (out_dir / file).write_text(text + "\n")


if __name__ == "__main__":
    main()
