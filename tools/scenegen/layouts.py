"""The landscape layout of a scene, beside its portrait one.

A scene file sets its objects out for a portrait world of 1080 x 1920; its
"layouts" add a landscape world of 1920 x 1080, and each object that stands
elsewhere there carries its landscape place ("layouts": {"landscape":
{"position", "size"}}). The engine takes whichever world shows larger on the
screen, and moves the objects there when that changes.

`land` places one object of a scene (as its JSON) in landscape; its
descendants follow it, scaled with it, unless they are placed themselves.
"""

LANDSCAPE = "landscape"
LAND_W, LAND_H = 1920, 1080
# Every tap target keeps above this line of either world: the banner sits
# right under the world, and a finger that misses the bottom row by a few
# millimetres must not land on it (80 units are 4.4 mm or more on a phone).
BANNER_ROOM = 80
# The shorter side of every target, in world units: 9 mm and more on a
# 6-inch phone either way up (a world unit is 0.063 mm or more there).
MIN_TARGET = 145


def head():
    """What a scene file's head adds for its landscape layout."""
    return {LANDSCAPE: [LAND_W, LAND_H]}


def _round(v):
    v = round(v, 1)
    return int(v) if v == int(v) else v


def land(obj, at, scale=1.0, parent=(0, 0), size=None):
    """Places obj in landscape with its centre at `at` (landscape world
    units; `parent` is the parent's landscape centre) and its size scaled by
    `scale`, or `size`."""
    w, h = size or (obj["size"][0] * scale, obj["size"][1] * scale)
    obj.setdefault("layouts", {})[LANDSCAPE] = {
        "position": [_round(at[0] - parent[0]), _round(at[1] - parent[1])],
        "size": [_round(w), _round(h)]}
    for c in obj.get("children", []):
        _follow(c, scale)
    return obj


def _follow(obj, k):
    if k == 1 or LANDSCAPE in obj.get("layouts", {}):
        return
    obj.setdefault("layouts", {})[LANDSCAPE] = {
        "position": [_round(p * k) for p in obj.get("position", [0, 0])],
        "size": [_round(s * k) for s in obj.get("size", [0, 0])]}
    for c in obj.get("children", []):
        _follow(c, k)


def find(objects, path):
    """The object at a path of names ("musicPanel/board_farm") in a list of
    scene objects."""
    first, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == first:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError(path)


def targets(objects, layout=None, parent=(0, 0), parent_size=None):
    """(name, x0, y0, x1, y1) of every button and collider, in world units
    of the layout (None: the scene's own), for the generators' checks."""
    out = []
    for o in objects:
        place = o.get("layouts", {}).get(layout) if layout else None
        pos = (place or o).get("position", [0, 0])
        size = (place or o).get("size", [0, 0])
        cx, cy = parent[0] + pos[0], parent[1] + pos[1]
        if "button" in o or "collider" in o:
            out.append((o["name"], cx - size[0] / 2, cy - size[1] / 2, cx + size[0] / 2,
                        cy + size[1] / 2, size))
        out += targets(o.get("children", []), layout, (cx, cy))
    return out
