"""Small helpers shared by the menu and sound-screen scene generators.

Scene files are written with world coordinates (1080 x 1920, y down); the
helpers turn them into positions relative to the parent's centre.
"""

import json
import pathlib

import layouts

WORLD_W, WORLD_H = 1080, 1920
# The engine fits the world above the banner strip, so the whole world is
# ours; a small margin keeps buttons off its very edge.
SAFE_BOTTOM = WORLD_H - 20
BACKDROP = "images/ui/background.png"

INK = "#3a2e5c"
WHITE = "#ffffff"

ROOT = pathlib.Path(__file__).resolve().parents[2]


def _sound_categories():
    """(id, title, colour, item names) of each board, from the asset manifest."""
    manifest = json.loads((ROOT / "assets" / "manifest.json").read_text(encoding="utf-8"))
    return [(c["id"], c["title"], c["color"], [i["name"] for i in c["items"]])
            for c in manifest["sounds"]["categories"]]


SOUND_CATEGORIES = _sound_categories()

# The interface words, by id: a scene names a word by its id, and the app
# shows it in the chosen language (assets/strings/).
STRINGS = json.loads((ROOT / "assets" / "strings" / "en.json").read_text(encoding="utf-8"))


def word(word_id):
    assert word_id in STRINGS, "assets/strings/en.json has no word '%s'" % word_id
    return {"string": word_id}


def title_of(name):
    return name.replace("_", " ").capitalize()


class Node:
    """One object of a scene, placed in world coordinates."""

    def __init__(self, name, center=(WORLD_W / 2, WORLD_H / 2), size=(0, 0), **parts):
        self.name = name
        self.center = center
        self.size = size
        self.parts = parts
        self.children = []

    def add(self, child):
        self.children.append(child)
        return child

    def to_json(self, parent_center=(0, 0)):
        out = {"name": self.name}
        active = self.parts.pop("active", None)
        if active is not None:
            out["active"] = active
        out["position"] = [round(self.center[0] - parent_center[0], 1),
                           round(self.center[1] - parent_center[1], 1)]
        out["size"] = [self.size[0], self.size[1]]
        out.update(self.parts)
        if active is not None:
            self.parts["active"] = active
        if self.children:
            out["children"] = [c.to_json(self.center) for c in self.children]
        return out


def text(word_id, size, color=INK, bold=True, align="center", picture=None):
    """The interface word word_id (none for ""); with a picture, word_id is
    instead that picture's English name, shown in the chosen language."""
    t = {"text": word_id} if picture or not word_id else word(word_id)
    t.update({"size": size, "color": color})
    if not bold:
        t["bold"] = False
    if align != "center":
        t["align"] = align
    if picture:
        t["picture"] = picture  # shown by its name in the chosen language
    return t


def fill(color, radius=0):
    f = {"color": color}
    if radius:
        f["radius"] = radius
    return f


def on_click(*bindings):
    return {"onClick": [{"class": c, "action": a} for c, a in bindings]}


# The soft tick that answers a press of a way somewhere: a tab, a board, a
# picture, a level or a back arrow (the game's own buttons answer with their
# moves).
TAP = "sounds/effects/tap.wav"


def nav_click(*bindings):
    return dict(on_click(*bindings), sound=TAP)


def label(name, center, size, word_id, font, color=INK, bold=True, picture=None):
    return Node(name, center, size, text=text(word_id, font, color, bold, picture=picture))


# Tap targets, in world units. The world is fitted above the banner, so on a
# 6-inch 1080x1920 phone a world unit is about 0.063 mm: 190 units make the
# 12 mm a small finger hits surely, 143 the 9 mm below which nothing goes.
TARGET = 200


def back_button(binding, center=(110, 110)):
    """The round back arrow, large enough for a small finger."""
    return Node("back", center, (TARGET, TARGET), sprite="images/ui/back.png",
                button=nav_click(binding))


def pill_button(name, center, size, colour, caption, font, binding, icon=None):
    """A rounded button from the pack's button art (3:1) with a caption."""
    b = Node(name, center, size, sprite="images/ui/button_%s.png" % colour,
             button=nav_click(binding))
    cx, cy = center
    if icon:
        ih = size[1] * 0.62
        pad = size[1] * 0.25
        b.add(Node("icon", (cx - size[0] / 2 + ih * 0.5 + pad, cy - 4), (ih, ih),
                   sprite=icon))
        # The caption keeps to the part of the button right of the icon, with
        # a gap, so a long one is shrunk there rather than drawn over the icon.
        left = cx - size[0] / 2 + pad + ih + 14
        right = cx + size[0] / 2 - pad
        b.add(label("caption", ((left + right) / 2, cy - 6), (right - left, size[1] * 0.7),
                    caption, font, WHITE))
    else:
        b.add(label("caption", (cx, cy - 6), (size[0] - 40, size[1] * 0.7), caption, font, WHITE))
    return b


def scene(objects, background="#e6d4f0"):
    return {"version": 1, "world": [WORLD_W, WORLD_H], "layouts": layouts.head(),
            "background": background, "backdrop": BACKDROP,
            "objects": [o.to_json() for o in objects]}


def write(doc, file_name):
    path = ROOT / "assets" / "scenes" / file_name
    path.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print("wrote", path)
