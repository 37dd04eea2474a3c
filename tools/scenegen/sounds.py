#!/usr/bin/env python3
"""Writes assets/scenes/sounds.json, the sound screen (scene 2).

Six sound groups, all hidden; soundshandler shows the chosen one. Each
group object carries a (non-interactable) button, which is what the
controller's fields sound1 to sound6 name. The back arrow comes after the
groups so that it lies on top of them.
"""

import json
import pathlib
import struct

from layouts import LAND_H, LAND_W, LANDSCAPE, TABLET, TABLET_LANDSCAPE, check, derive, find, land
from menu_scenelib import (ROOT, SAFE_BOTTOM, SOUND_CATEGORIES, Node, back_button, fill, label,
                           word,
                           on_click, scene, title_of, write)

TILE = 300
COLUMNS = [190, 540, 890]
FIRST_ROW, ROW_PITCH = 440, 392


STAMPS = pathlib.Path("/usr/share/tuxpaint/stamps")


def _clip_files():
    manifest = json.loads((ROOT / "assets" / "manifest.json").read_text(encoding="utf-8"))
    return {(c["id"], i["name"]): i["sound"]
            for c in manifest["sounds"]["categories"] for i in c["items"]}


def ogg_seconds(path):
    """Length of an Ogg Vorbis file: the last page's sample position over the rate."""
    data = path.read_bytes()
    head = data.index(b"\x01vorbis")
    rate = struct.unpack_from("<I", data, head + 12)[0]
    last = data.rindex(b"OggS")
    samples = struct.unpack_from("<q", data, last + 6)[0]
    return round(samples / rate, 2)


CLIPS = _clip_files()


def group(cat, colour, items):
    g = Node(cat, (540, 1090), (1080, 1620), active=False, button={"interactable": False})
    g.add(Node("title", (580, 100), (720, 120), fill=fill(colour, 60),
               text=dict(word("board." + cat), size=70, color="#3a2e5c")))
    rows = [items[i:i + 3] for i in range(0, len(items), 3)]
    for r, row in enumerate(rows):
        y = FIRST_ROW + r * ROW_PITCH
        # A short last row is centred.
        xs = COLUMNS if len(row) == 3 else [540 - (len(row) - 1) * 175 + 350 * i
                                            for i in range(len(row))]
        for x, name in zip(xs, row):
            b = g.add(Node(name, (x, y), (TILE, TILE),
                           sprite="images/sounds/%s/%s.png" % (cat, name),
                           audio={"clip": "sounds/%s/%s.ogg" % (cat, name),
                                  "seconds": ogg_seconds(STAMPS / CLIPS[(cat, name)]),
                                  "picture": name},
                           button=on_click(("AudioSource", "Play"))))
            b.add(label("name", (x, y + TILE / 2 + 30), (340, 54), title_of(name), 40,
                        picture=name))
            assert y + TILE / 2 < SAFE_BOTTOM, name
    return g


# On a tablet the tiles grow into the room the spread rows leave them.
TILE_GROW = {TABLET: 1.08, TABLET_LANDSCAPE: 1.1}


def main():
    fields = {"sound%d" % k: "/groups/" + cat
              for k, (cat, _, _, _) in enumerate(SOUND_CATEGORIES, start=1)}
    groups = Node("groups", (540, 960), (0, 0))
    for cat, _, colour, items in SOUND_CATEGORIES:
        groups.add(group(cat, colour, items))
    objects = [
        Node("screen", (540, 960), (0, 0),
             controllers=[{"class": "soundshandler", "fields": fields}]),
        groups,
        back_button(("soundshandler", "back")),
    ]
    doc = scene(objects)
    landscape(doc["objects"])
    for layout in (TABLET, TABLET_LANDSCAPE):
        derive(doc["objects"], layout, {"groups/*/*": TILE_GROW[layout]})
        check(doc["objects"], layout)
    for layout in (None, LANDSCAPE, TABLET, TABLET_LANDSCAPE):
        narrow_names(doc["objects"], layout)
    write(doc, "sounds.json")


# A tile's name is no wider than its column less a gap, so that two long
# names side by side (most languages' captions are longer than English
# ones) shrink apart rather than run into one another.
NAME_GAP = 40


def narrow_names(objects, layout):
    def place(o):
        own = o.get("layouts", {}).get(layout) if layout else None
        return own if own else o

    for cat, _, _, items in SOUND_CATEGORIES:
        tiles = [find(objects, "groups/%s/%s" % (cat, name)) for name in items]
        for tile in tiles:
            x, y = place(tile)["position"]
            beside = [abs(place(t)["position"][0] - x) for t in tiles
                      if t is not tile and place(t)["position"][1] == y]
            if not beside:
                continue
            name = place(find(tile["children"], "name"))
            name["size"][0] = min(name["size"][0], round(min(beside) - NAME_GAP, 1))


# Landscape (1920 x 1080): the tiles in two rows as even as they come (six
# and six, six and five, five and five, ...), a little smaller, each with
# its name under it; the title at the top beside the way back.
LAND_TILE_SCALE = 0.85
LAND_PITCH = 300
LAND_ROWS_Y = [345, 735]


def landscape(objects):
    centre = (LAND_W / 2, LAND_H / 2)
    land(find(objects, "back"), (120, 110))
    land(find(objects, "groups"), centre, size=(0, 0))
    land(find(objects, "screen"), centre, size=(0, 0))
    for cat, _, _, items in SOUND_CATEGORIES:
        g = find(objects, "groups/" + cat)
        land(g, centre, parent=centre, size=(LAND_W, LAND_H))
        land(find(objects, "groups/%s/title" % cat), (LAND_W / 2, 110), parent=centre)
        per_row = (len(items) + 1) // 2
        for k, name in enumerate(items):
            row, col = divmod(k, per_row)
            in_row = per_row if row == 0 else len(items) - per_row
            x = LAND_W / 2 + (col - (in_row - 1) / 2) * LAND_PITCH
            land(find(objects, "groups/%s/%s" % (cat, name)), (x, LAND_ROWS_Y[row]),
                 LAND_TILE_SCALE, centre)


if __name__ == "__main__":
    main()
