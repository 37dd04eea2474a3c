#!/usr/bin/env python3
"""Writes assets/scenes/splash.json, the splash (scene 0).

The splash picture fills the world; beyond its sides (on screens wider than
the world) the backdrop continues, framed by a soft shadow of thin layers,
and above and below it the sky and the grass go on.
"""

from menu_scenelib import WORLD_H, WORLD_W, Node, fill, write

SKY = "#4fc3f7"
GRASS = "#558b2f"
SHADOW = "#3b2a6a0c"
# Widths of the shadow's layers at each side, outermost first; each is
# drawn over the last, so the shadow darkens towards the picture.
SHADOW_LAYERS = [28, 22, 17, 12, 8, 4]


def number(x):
    """Whole numbers are written without a fraction."""
    return int(x) if x == int(x) else x


def main():
    mid_x, mid_y = WORLD_W // 2, WORLD_H // 2
    objects = [
        Node("left_beyond", (-mid_x, mid_y), (WORLD_W, WORLD_H),
             sprite="images/ui/background.png"),
        Node("right_beyond", (WORLD_W + mid_x, mid_y), (WORLD_W, WORLD_H),
             sprite="images/ui/background.png"),
        Node("sky_beyond", (mid_x, -mid_y), (3 * WORLD_W, WORLD_H), fill=fill(SKY)),
        Node("grass_beyond", (mid_x, WORLD_H + mid_y), (3 * WORLD_W, WORLD_H), fill=fill(GRASS)),
    ]
    for k, width in enumerate(SHADOW_LAYERS, start=1):
        objects.append(Node("shadow_left_%d" % k, (number(-width / 2), mid_y), (width, WORLD_H),
                            fill=fill(SHADOW)))
        objects.append(Node("shadow_right_%d" % k, (number(WORLD_W + width / 2), mid_y),
                            (width, WORLD_H), fill=fill(SHADOW)))
    objects += [
        Node("splash", (mid_x, mid_y), (WORLD_W, WORLD_H), sprite="images/ui/splash.png",
             controllers=[{"class": "splash"}]),
        Node("logo", (mid_x, 270), (880, 396), sprite="images/ui/logo.png"),
    ]
    doc = {"version": 1, "background": SKY,
           "objects": [o.to_json() for o in objects]}
    write(doc, "splash.json")


if __name__ == "__main__":
    main()
