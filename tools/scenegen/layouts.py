"""The other layouts of a scene, beside its portrait one.

A scene file sets its objects out for a portrait world of 1080 x 1920; its
"layouts" add other worlds, and each object that stands elsewhere in one
carries its place there ("layouts": {"landscape": {"position", "size"}}).
The engine takes whichever world shows largest on the screen, and moves the
objects there when that changes.

- "landscape", 1920 x 1080, for a phone held sideways: placed by hand with
  `land`, which places one object; its descendants follow it, scaled with
  it, unless they are placed themselves.
- "tablet" and "tablet_landscape", for a 4:3 tablet either way up: worlds of
  the shape such a screen has above the banner strip (about 0.82:1 and
  1.46:1), derived from the portrait and the landscape layout by `derive`
  (the rows spread to the wider or taller screen), with `land(...,
  layout=TABLET)` where the rule looks poor.

The tablet worlds are sized so that each shows largest only on screens
nearer its own shape: a phone (9:16 above its banner) keeps the portrait
world, a 4:3 tablet takes the tablet one.
"""

from fnmatch import fnmatchcase as fnmatch

LANDSCAPE = "landscape"
TABLET = "tablet"
TABLET_LANDSCAPE = "tablet_landscape"
LAND_W, LAND_H = 1920, 1080
WORLDS = {
    None: (1080, 1920),
    LANDSCAPE: (LAND_W, LAND_H),
    TABLET: (1344, 1632),
    TABLET_LANDSCAPE: (1792, 1224),
}
# Each tablet layout is derived from the layout of the same way up.
SOURCE = {TABLET: None, TABLET_LANDSCAPE: LANDSCAPE}
# Every tap target keeps above this line of either world: the banner sits
# right under the world, and a finger that misses the bottom row by a few
# millimetres must not land on it (80 units are 4.4 mm or more on a phone).
BANNER_ROOM = 80
# The shorter side of every target, in world units: 9 mm and more on a
# 6-inch phone either way up (a world unit is 0.063 mm or more there).
MIN_TARGET = 145


def head(tablet=True):
    """What a scene file's head adds for its other layouts."""
    names = [LANDSCAPE, TABLET, TABLET_LANDSCAPE] if tablet else [LANDSCAPE]
    return {n: list(WORLDS[n]) for n in names}


def _round(v):
    v = round(v, 1)
    return int(v) if v == int(v) else v


def land(obj, at, scale=1.0, parent=(0, 0), size=None, layout=LANDSCAPE):
    """Places obj in a layout (landscape unless named) with its centre at
    `at` (world units of that layout; `parent` is the parent's centre there)
    and its size scaled by `scale`, or `size`."""
    w, h = size or (obj["size"][0] * scale, obj["size"][1] * scale)
    obj.setdefault("layouts", {})[layout] = {
        "position": [_round(at[0] - parent[0]), _round(at[1] - parent[1])],
        "size": [_round(w), _round(h)]}
    for c in obj.get("children", []):
        _follow(c, scale, layout)
    return obj


def _place_in(obj, layout):
    """(position, size) of obj in a layout (None: the scene's own), relative
    to its parent's place there."""
    place = obj.get("layouts", {}).get(layout) if layout else None
    place = place or {}
    return (place.get("position", obj.get("position", [0, 0])),
            place.get("size", obj.get("size", [0, 0])))


def _follow(obj, k, layout=LANDSCAPE, source=None):
    """obj follows its parent into `layout`, scaled by k, from its place in
    `source`."""
    if layout in obj.get("layouts", {}):
        return
    pos, size = _place_in(obj, source)
    if k == 1 and source is None:
        return
    obj.setdefault("layouts", {})[layout] = {
        "position": [_round(p * k) for p in pos], "size": [_round(s * k) for s in size]}
    for c in obj.get("children", []):
        _follow(c, k, layout, source)


def _frame(obj, size, world):
    """A frame spreads with the world: an object that draws and takes
    nothing, or one (of `size`) nearly as large as the world (a panel, a
    cover)."""
    drawn = any(k in obj for k in ("sprite", "fill", "text", "button", "collider", "audio"))
    return not drawn or (size[0] >= world[0] * 0.9 and size[1] >= world[1] * 0.8)


def derive(objects, layout, grow=None, keep=()):
    """Sets every object not yet placed in a tablet layout out there by a
    rule, from its place in the layout of the same way up: every centre moves
    with the world (scaled on each axis by the two worlds' ratio there), so
    the rows spread over the wider or taller screen. A frame (see `_frame`)
    is stretched with the world and its children placed by the same rule; a
    picture or a button keeps its shape, scaled by the smaller ratio (as
    large on the screen as in the layout it comes from) and by the factor of
    the first pattern of `grow` ({"musicPanel/board_*": 1.1}) its path
    matches; a plain panel or label (a fill or a text, no picture) is
    stretched along the longer axis too, unless its path matches a pattern
    of `keep` (a frame around one picture). Whatever is inside a picture, a
    button or a panel follows it, scaled with it."""
    source = SOURCE[layout]
    (sw, sh), (tw, th) = WORLDS[source], WORLDS[layout]
    fx, fy = tw / sw, th / sh
    k0 = min(fx, fy)
    grow = grow or {}

    def walk(objs, at_src, at_dst, path):
        for o in objs:
            pos, size = _place_in(o, source)
            centre = (at_src[0] + pos[0], at_src[1] + pos[1])
            name = path + o["name"]
            if layout in o.get("layouts", {}):
                continue  # placed by hand
            new = (centre[0] * fx, centre[1] * fy)
            if _frame(o, size, WORLDS[source]):
                land(o, new, 1.0, at_dst, (size[0] * fx, size[1] * fy), layout)
                walk(o.get("children", []), centre, new, name + "/")
                continue
            k = k0 * next((g for pattern, g in grow.items() if fnmatch(name, pattern)), 1.0)
            w, h = size[0] * k, size[1] * k
            kept = any(fnmatch(name, pattern) for pattern in keep)
            if "sprite" not in o and ("fill" in o or "text" in o) and not kept:
                if fx > fy:
                    w = max(w, size[0] * fx)
                else:
                    h = max(h, size[1] * fy)
            o.setdefault("layouts", {})[layout] = {
                "position": [_round(new[0] - at_dst[0]), _round(new[1] - at_dst[1])],
                "size": [_round(w), _round(h)]}
            for c in o.get("children", []):
                _follow(c, k, layout, source)

    walk(objects, (0, 0), (0, 0), "")


def find(objects, path):
    """The object at a path of names ("musicPanel/board_farm") in a list of
    scene objects."""
    first, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == first:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError(path)


def targets(objects, layout=None, parent=(0, 0)):
    """(name, x0, y0, x1, y1, size) of every button and collider, in world
    units of the layout (None: the scene's own), for the generators' checks."""
    out = []
    for o in objects:
        pos, size = _place_in(o, layout)
        cx, cy = parent[0] + pos[0], parent[1] + pos[1]
        takes = "collider" in o or o.get("button", {}).get("interactable", True)
        if takes and ("button" in o or "collider" in o):
            out.append((o["name"], cx - size[0] / 2, cy - size[1] / 2, cx + size[0] / 2,
                        cy + size[1] / 2, size))
        out += targets(o.get("children", []), layout, (cx, cy))
    return out


def check(objects, layout):
    """Every target of a layout but one that covers the world stands inside
    it and clear of the banner's room."""
    w, h = WORLDS[layout]
    room = BANNER_ROOM
    if layout in SOURCE:  # as much room on the screen as the source layout leaves
        room *= min(w / WORLDS[SOURCE[layout]][0], h / WORLDS[SOURCE[layout]][1])
    for name, x0, y0, x1, y1, size in targets(objects, layout):
        if size[0] >= w and size[1] >= h:
            continue
        assert x0 >= -0.5 and y0 >= -0.5 and x1 <= w + 0.5 and y1 <= h - room + 0.5, \
            "%s: %s stands outside the world or too near the banner" % (layout, name)
