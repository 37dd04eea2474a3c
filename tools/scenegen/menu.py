#!/usr/bin/env python3
"""Writes assets/scenes/menu.json, the main menu (scene 1).

Layout, world units (1080 x 1920): logo 0-200, tab bar 200-400, the panel
of the current tab below it.
"""

from layouts import (BANNER_ROOM, LAND_H, LAND_W, TABLET, TABLET_LANDSCAPE, check, derive, find,
                     land, targets)
from menu_scenelib import (INK, SAFE_BOTTOM, SOUND_CATEGORIES, TARGET, WHITE, Node, back_button,
                           fill, label, nav_click, pill_button, scene, text, write)

TABS = [  # object name, icon, caption
    ("music", "images/ui/tab_sounds.png", "menu.tab.sounds"),
    ("puzzle", "images/ui/tab_puzzles.png", "menu.tab.puzzles"),
    ("memos", "images/ui/tab_memory.png", "menu.tab.memory"),
    ("about", "images/ui/tab_about.png", "menu.tab.about"),
]
PANELS = ["musicPanel", "puzzlePanel", "memosPanel", "aboutPanel"]
CARD_SETS = ["cards.set1", "cards.set2", "cards.set3", "cards.set4"]
# The 28 app tiles, in the order of the app link table: a picture of the
# pack that says what the app is about, a different one for each; tile K
# is named by the word about.appK.
APPS = [
    "cards/set4/07", "cards/set3/03", "cards/set3/10", "cards/set4/09", "sounds/music/violin",
    "sounds/music/drums", "cards/set1/01", "cards/set2/01", "sounds/music/fire_engine",
    "puzzle/picture10", "cards/set2/11", "cards/set4/05", "sounds/music/fireworks",
    "cards/set4/08", "cards/set3/01", "cards/set1/07", "sounds/home/apple", "cards/set3/04",
    "sounds/home/rubber_duck", "cards/set2/12", "sounds/music/thunder", "cards/set4/10",
    "sounds/birds/lark", "sounds/home/camera", "cards/set4/01", "sounds/home/vacuum_cleaner",
    "sounds/home/hammer", "cards/set1/12",
]
CARD = "#fffdf7f0"
HEADER_Y = 510


def tab_bar():
    bar = Node("tabs", (540, 300), (1080, TARGET))
    for i, (name, icon, caption) in enumerate(TABS):
        x = 135 + 270 * i
        # The tab itself wears the selected look; its first child, the plain
        # look, covers it while the tab is not the current one.
        tab = bar.add(Node(name, (x, 300), (270, TARGET),
                           sprite="images/ui/tab_bg_selected.png", collider=True))
        tab.add(Node("plain", (x, 300), (270, TARGET), sprite="images/ui/tab_bg.png",
                     active=(i != 0)))
        tab.add(Node("icon", (x, 274), (120, 120), sprite=icon))
        tab.add(label("label", (x, 362), (260, 46), caption, 40))
    return bar


def panel_header(title, binding=None):
    nodes = []
    if binding:
        nodes.append(back_button(binding, (100, HEADER_Y)))
    nodes.append(label("title", (540, HEADER_Y), (560, 100), title, 64))
    return nodes


def sounds_panel():
    p = Node("musicPanel", size=(1080, 1920),
             controllers=[{"class": "soundhandler_start"}])
    p.add(label("title", (540, 462), (1000, 90), "menu.sounds.title", 64))
    for k, (cat, _, _, _) in enumerate(SOUND_CATEGORIES, start=1):
        x = 290 + 500 * ((k - 1) % 2)
        y = 735 + 425 * ((k - 1) // 2)
        b = p.add(Node("board_" + cat, (x, y), (470, 410), fill=fill(CARD, 48),
                       button=nav_click(("soundhandler_start", "logsound%d" % k))))
        b.add(Node("icon", (x, y - 35), (280, 280), sprite="images/sounds/%s/icon.png" % cat))
        b.add(label("title", (x, y + 150), (450, 70), "board." + cat, 52))
    return p


def puzzles_panel():
    fields = {"canvas": "/puzzlePanel/canvas", "t": "/puzzlePanel/t"}
    fields.update({"p%d" % k: "/puzzlePanel/p%d" % k for k in range(1, 11)})
    p = Node("puzzlePanel", size=(1080, 1920), active=False,
             controllers=[{"class": "puzzle_navigation", "fields": fields}])
    for n in panel_header("menu.puzzles.title", ("puzzle_navigation", "back")):
        p.add(n)
    for k in range(1, 11):
        col, row = (k - 1) % 3, (k - 1) // 3
        if k == 10:
            col = 1
        x, y = 220 + 320 * col, 750 + 315 * row
        b = p.add(Node("p%d" % k, (x, y), (290, 290), fill=fill(WHITE, 32),
                       button=nav_click(("puzzle_navigation", "logsound%d" % k))))
        b.add(Node("picture", (x, y), (268, 268), sprite="images/puzzle/picture%d.png" % k))
    last_row = 750 + 315 * 3
    p.add(pill_button("levels", (205, last_row), (370, TARGET), "blue", "menu.puzzles.levels", 56,
                      ("puzzle_navigation", "Open")))
    p.add(Node("t", (875, last_row), (350, 120), active=False, fill=fill("#fff59d", 44),
               text=text("menu.puzzles.pick", 42)))
    p.add(level_canvas())
    return p


def level_canvas():
    # It covers the whole menu: a tap beside the card closes it, and its
    # collider keeps taps away from the tabs while it is up.
    c = Node("canvas", (540, 960), (1080, 1920), active=False, fill=fill("#2a1f4da0"),
             collider=True, button=nav_click(("puzzle_navigation", "Cancel")))
    card = c.add(Node("card", (540, 1110), (880, 1020), sprite="images/ui/panel.png",
                      button={"interactable": False}))
    card.add(label("title", (540, 705), (800, 110), "level.title", 72))
    for name, colour, caption, action, y in [
            ("easy", "green", "level.easy", "Easy", 850),
            ("hard", "orange", "level.hard", "Hard", 1060),
            ("very_hard", "pink", "level.very_hard", "Vhard", 1270)]:
        card.add(pill_button(name, (540, y), (620, TARGET), colour, caption, 64,
                             ("puzzle_navigation", action)))
    card.add(pill_button("cancel", (540, 1490), (500, TARGET), "blue", "level.cancel", 58,
                         ("puzzle_navigation", "Cancel")))
    return c


# The sizes of memory game on offer, in pairs; twelve is the full board.
PAIR_SIZES = [2, 3, 4, 6, 12]


def size_button(pairs, x, y):
    """A game size shown as that many cards (assets/art/pairs_N.svg), for a
    child who cannot read."""
    w, h = 196, 230
    b = Node("pairs%d" % pairs, (x, y), (w, h),
             button=nav_click(("memo_navigation", "pairs%d" % pairs)))
    # The chosen size stands out: a warm frame behind its plate.
    b.add(Node("chosen", (x, y), (w + 20, h + 20), fill=fill("#ffb703", 40), active=False))
    b.add(Node("plate", (x, y), (w, h), fill=fill(CARD, 32),
               sprite="images/ui/pairs_%d.png" % pairs))
    return b


def memory_panel():
    fields = {"t": "/memosPanel/t", "sizes": "/memosPanel/sizes"}
    p = Node("memosPanel", size=(1080, 1920), active=False,
             controllers=[{"class": "memo_navigation", "fields": fields}])
    for n in panel_header("menu.memory.title", ("memo_navigation", "back")):
        p.add(n)
    p.add(label("t", (950, HEADER_Y), (240, 80), "", 36))
    # How many cards, then which pictures: the set starts the game.
    sizes = p.add(Node("sizes", (540, 730), (1040, 250)))
    for i, pairs in enumerate(PAIR_SIZES):
        sizes.add(size_button(pairs, 540 + (i - 2) * 208, 730))
    for k, title in enumerate(CARD_SETS, start=1):
        x = 290 + 500 * ((k - 1) % 2)
        y = 1095 + 470 * ((k - 1) // 2)
        b = p.add(Node("set%d" % k, (x, y), (470, 440), fill=fill(CARD, 48),
                       button=nav_click(("memo_navigation", "logsound%d" % k))))
        face = "images/cards/set%d/%%02d.png" % k
        # A small fan of three cards of the set.
        b.add(Node("left", (x - 100, y - 50), (180, 180), sprite=face % 2))
        b.add(Node("right", (x + 100, y - 50), (180, 180), sprite=face % 3))
        b.add(Node("front", (x, y - 30), (220, 220), sprite=face % 1))
        b.add(label("title", (x, y + 160), (450, 80), title, 54))
    return p


def about_panel():
    actions = {"otherapp": "/aboutPanel/otherapp", "email": "/aboutPanel/email",
               "language": "/aboutPanel/language/caption"}
    p = Node("aboutPanel", size=(1080, 1920), active=False,
             controllers=[{"class": "about", "fields": actions}])
    p.add(label("title", (540, 462), (1000, 90), "about.title", 58))
    # Five to a row, so that each name can be written 2.7 mm tall on a
    # 6-inch phone (44 units of about 0.063 mm) and still fit its tile.
    for k, picture in enumerate(APPS, start=1):
        col, row = (k - 1) % 5, (k - 1) // 5
        in_row = min(5, len(APPS) - 5 * row)
        x, y = 540 + (col - (in_row - 1) / 2) * 206, 575 + row * 158
        tile = p.add(Node("app%d" % k, (x, y), (200, 150),
                          button=nav_click(("about", "openApp%d" % k))))
        tile.add(Node("icon", (x, y - 24), (104, 104), fill=fill(WHITE, 26),
                      sprite="images/%s.png" % picture))
        tile.add(label("name", (x, y + 52), (204, 48), "about.app%d" % k, 44))
    p.add(pill_button("otherapp", (290, 1545), (480, 170), "blue", "about.more_apps", 54,
                      ("about", "openother"), icon="images/ui/more_apps.png"))
    p.add(pill_button("email", (790, 1545), (480, 170), "green", "about.write", 50,
                      ("about", "openoemail"), icon="images/ui/email.png"))
    p.add(label("address", (790, 1652), (480, 40), "about.address", 28, INK,
                bold=False))
    p.add(pill_button("colouring", (290, 1740), (480, 170), "pink", "about.colouring",
                      40, ("ButtonScript", "ButtonClick"), icon="images/ui/star.png"))
    # The names' language, behind the grown-up gate; the caption names the
    # one in use in its own words ("Français").
    p.add(pill_button("language", (790, 1740), (480, 170), "orange", "about.language", 40,
                      ("about", "chooselanguage")))
    p.add(label("footer", (540, 1858), (900, 44), "about.footer", 28,
                INK, bold=False))
    return p


def main():
    fields = {name: "/tabs/" + name for name, _, _ in TABS}
    fields.update({panel: "/" + panel for panel in PANELS})
    objects = [
        Node("menu", (540, 960), (0, 0), controllers=[{"class": "menu_handler", "fields": fields}]),
        Node("ads", (540, 960), (0, 0), controllers=[{"class": "ButtonScript"}]),
        Node("logo", (540, 102), (400, 180), sprite="images/ui/logo.png"),
        tab_bar(),
        sounds_panel(),
        puzzles_panel(),
        memory_panel(),
        about_panel(),
    ]
    doc = scene(objects)
    assert all_above(doc["objects"], (0, 0)), "something tappable reaches the world's edge"
    landscape(doc["objects"])
    check_landscape(doc["objects"])
    tablets(doc["objects"])
    write(doc, "menu.json")


# Landscape (1920 x 1080): the logo and the tabs down the left side, the
# current tab's panel in the rest of the width.
PANEL = (1092, 540)
PANEL_SIZE = (1655, 1080)
TAB_X = 135
TAB_SCALE = 0.85


def landscape(objects):
    def put(path, at, scale=1.0, parent=PANEL, size=None):
        return land(find(objects, path), at, scale, parent, size)

    put("logo", (TAB_X, 78), 0.56, (0, 0))
    put("tabs", (TAB_X, 545), 1.0, (0, 0), size=(270 * TAB_SCALE, 760))
    for i, (name, _, _) in enumerate(TABS):
        put("tabs/" + name, (TAB_X, 260 + 190 * i), TAB_SCALE, (TAB_X, 545))
    for panel in PANELS:
        put(panel, PANEL, parent=(0, 0), size=PANEL_SIZE)
    landscape_sounds(put)
    landscape_puzzles(put)
    landscape_memory(put)
    landscape_about(put)


def landscape_header(put, panel, with_back=True):
    if with_back:
        put(panel + "/back", (PANEL[0] - 640, 105))
    put(panel + "/title", (PANEL[0], 105))


def landscape_sounds(put):
    put("musicPanel/title", (PANEL[0], 80))
    for k, (cat, _, _, _) in enumerate(SOUND_CATEGORIES):
        col, row = k % 3, k // 3
        put("musicPanel/board_" + cat, (PANEL[0] + (col - 1) * 470, 350 + 420 * row), 0.88)


def landscape_puzzles(put):
    landscape_header(put, "puzzlePanel")
    for k in range(1, 11):
        col, row = (k - 1) % 5, (k - 1) // 5
        put("puzzlePanel/p%d" % k, (PANEL[0] + (col - 2) * 295, 345 + 285 * row), 0.9)
    put("puzzlePanel/levels", (PANEL[0] - 300, 880), 0.9)
    put("puzzlePanel/t", (PANEL[0] + 250, 880))
    # The level card covers the whole world, its card in the middle.
    put("puzzlePanel/canvas", (LAND_W / 2, LAND_H / 2), size=(LAND_W, LAND_H))
    put("puzzlePanel/canvas/card", (LAND_W / 2, 505), 0.8, (LAND_W / 2 - 0, LAND_H / 2 - 0))


def landscape_memory(put):
    landscape_header(put, "memosPanel")
    put("memosPanel/t", (PANEL[0] + 560, 105))
    put("memosPanel/sizes", (PANEL[0], 310), 0.85)
    for k in range(1, len(CARD_SETS) + 1):
        put("memosPanel/set%d" % k, (PANEL[0] + (k - 2.5) * 385, 700), 0.8)


def landscape_about(put):
    # The app tiles seven across, the buttons in a row under them.
    put("aboutPanel/title", (PANEL[0], 62), 0.9)
    for k in range(1, len(APPS) + 1):
        col, row = (k - 1) % 7, (k - 1) // 7
        in_row = min(7, len(APPS) - 7 * row)
        put("aboutPanel/app%d" % k, (PANEL[0] + (col - (in_row - 1) / 2) * 228, 205 + row * 170),
            1.1)
    # Four buttons across, the language last, each as tall as a finger needs.
    for k, name in enumerate(["otherapp", "email", "colouring", "language"]):
        put("aboutPanel/" + name, (PANEL[0] + (k - 1.5) * 414, 885), 0.9, size=(400, 153))
    put("aboutPanel/address", (PANEL[0] - 207, 985), 0.8)
    put("aboutPanel/footer", (PANEL[0] + 405, 1000), size=(700, 40))


# On a tablet the rule spreads the rows (layouts.derive); the boards, the
# puzzle pictures in their frames and the level card grow into the room it
# leaves between them.
TABLET_GROW = {
    TABLET: {"puzzlePanel/canvas/card": 1.15},
    TABLET_LANDSCAPE: {"musicPanel/board_*": 1.1,
                       "puzzlePanel/canvas/card": 1.3},
}


# Upright on a tablet the pictures stand four across, in three rows, so
# that they can be larger; LEVELS and its hint share the last row with the
# last two.
TABLET_PICTURE, TABLET_PITCH, TABLET_ROWS = 300, 322, (700, 1025, 1350)


def tablet_puzzles(objects):
    def put(path, at, scale):
        land(find(objects, path), at, scale, (672, 816), layout=TABLET)

    def x(col):
        return 672 + (col - 1.5) * TABLET_PITCH

    for k in range(1, 11):
        col, row = (k - 1) % 4, (k - 1) // 4
        put("puzzlePanel/p%d" % k, (x(col + (row == 2)), TABLET_ROWS[row]), TABLET_PICTURE / 290)
    put("puzzlePanel/levels", (x(0), TABLET_ROWS[2]), 0.85)
    put("puzzlePanel/t", (x(3), TABLET_ROWS[2]), 0.85)


def tablets(objects):
    tablet_puzzles(objects)
    for layout in (TABLET, TABLET_LANDSCAPE):
        derive(objects, layout, TABLET_GROW[layout], keep=["puzzlePanel/p*"])
        check(objects, layout)


def check_landscape(objects):
    for name, x0, y0, x1, y1, size in targets(objects, "landscape"):
        if size == [LAND_W, LAND_H]:
            continue
        assert x0 >= 0 and y0 >= 0 and x1 <= LAND_W and y1 <= LAND_H - BANNER_ROOM, \
            "landscape: %s stands outside the world or too near the banner" % name


def all_above(objects, parent):
    """No button or collider may reach the bottom edge of the world."""
    for o in objects:
        cx, cy = parent[0] + o["position"][0], parent[1] + o["position"][1]
        tappable = "button" in o or "collider" in o
        covers_world = o["size"] == [1080, 1920]
        if tappable and not covers_world and cy + o["size"][1] / 2 > SAFE_BOTTOM:
            print("too low:", o["name"])
            return False
        if not all_above(o.get("children", []), (cx, cy)):
            return False
    return True


if __name__ == "__main__":
    main()
