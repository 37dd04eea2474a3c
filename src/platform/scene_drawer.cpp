/*
 * Turns one frame's SceneView into a DrawList whose command order is the painting order.
 * draw_scene resets the list, then walks the object trees with draw_object, which composes each
 * object's own motion with that of its parents on the way down. Objects that the presentation
 * lifts are not drawn in that walk but collected with their parents' placement, and a second walk
 * draws them over the rest. The GUI's commands, the focus ring, the error panel and the overlays
 * follow, so each of them covers what came before.
 */
#include "platform/scene_drawer.hpp"

#include <algorithm>

#include "platform/gui/gui.hpp"
#include "platform/packages/overlay.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {

namespace {

Rect place(const Rect& r, Vec2 scale, Vec2 offset) {
    return {r.x * scale.x + offset.x, r.y * scale.y + offset.y, r.width * scale.x,
            r.height * scale.y};
}

// Maps a screen point p to p * scale + offset: the motion of the objects
// above the one drawn.
struct Placement {
    Vec2 scale{1, 1};
    Vec2 offset;
};

// An object put off to the second pass, with the placement of its parents at the time, so that it
// is drawn later exactly where the walk met it. The pointer does not own; it lasts for one
// draw_scene call.
struct Lifted {
    const GameObject* object;
    Placement placement;
};

// Draws an object, then its children over it. lifted is where objects that must pass over the rest
// are put off; null means the second pass, in which a lifted object is drawn on the spot instead
// of being put off again.
void draw_object(const SceneView& v, const GameObject& o, DrawList& out, Placement placement,
                 std::vector<Lifted>* lifted) {
    if (!o.active_self()) return;
    auto& obj = const_cast<GameObject&>(o);
    const Rect own = v.camera.world_rect_to_screen(o.world_rect());
    const bool pressed = v.pressed != nullptr && obj.find_button() == v.pressed;
    Look look = v.presentation.look(o, v.camera.scale());
    SpriteRenderer* s = obj.find_sprite_renderer();
    // The picture left beneath takes only the parents' placement, not this object's motion. It
    // comes before the lifted test because it belongs to the first pass; the second pass, with
    // lifted null, does not draw it again.
    if (look.under != nullptr && s != nullptr && lifted != nullptr) {
        out.sprite(place(own, placement.scale, placement.offset), *look.under, s->tint);
    }
    // Returning here skips the children too; they are drawn with their parent in the second pass.
    if (look.lifted && lifted != nullptr) {
        lifted->push_back({&o, placement});
        return;
    }
    // A pressed button sinks in a little, with all it holds.
    if (pressed) {
        look.scale_x *= 0.94f;
        look.scale_y *= 0.94f;
    }
    // This object's motion about its own centre, under that of the objects above it.
    const Vec2 centre{own.x + own.width / 2, own.y + own.height / 2};
    Placement here = placement;
    here.scale = {placement.scale.x * look.scale_x, placement.scale.y * look.scale_y};
    // Scaling about the centre moves each point by centre * (1 - scale), and the parents' scale
    // applies to that shift as well. With a centre at x 100, a scale of 0.94 and no other motion,
    // the offset is 6: the centre stays at 94 + 6 = 100, and an edge at 50 moves to 47 + 6 = 53.
    here.offset = {
        placement.scale.x * (centre.x * (1 - look.scale_x) + look.offset.x) + placement.offset.x,
        placement.scale.y * (centre.y * (1 - look.scale_y) + look.offset.y) + placement.offset.y};
    const Rect r = place(own, here.scale, here.offset);
    // Added before the fill and the sprite so that it lies behind them. A 200 by 100 object has
    // grow 10, so its glow box is 220 by 120.
    if (look.glow > 0) {
        const float grow = std::min(r.width, r.height) * 0.1f;
        out.box({r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow},
                {255, 214, 64, static_cast<std::uint8_t>(220 * look.glow)}, grow * 2);
    }
    if (Fill* f = obj.find_fill()) {
        Color c = f->color;
        if (pressed)
            c = {static_cast<std::uint8_t>(c.r * 0.85), static_cast<std::uint8_t>(c.g * 0.85),
                 static_cast<std::uint8_t>(c.b * 0.85), c.a};
        // The smaller of the two scales is used for the radius, since an object may be squeezed
        // along one axis only.
        out.box(r, c, f->radius * v.camera.scale() * std::min(here.scale.x, here.scale.y));
    }
    // A sprite less than a pixel wide or high is left out, as can happen while a motion shrinks
    // it.
    if (s != nullptr && r.width >= 1 && r.height >= 1) {
        const Sprite& shown = look.sprite != nullptr ? *look.sprite : s->sprite;
        Color tint = s->tint;
        if (pressed) tint = {200, 200, 200, tint.a};
        if (!shown.empty()) out.sprite(r, shown, tint);
        // The fading picture goes over the shown one in the same rectangle. It keeps the tint,
        // pressed or not, with its alpha cut down: 200 at a fading_alpha of 0.5 gives 100.
        if (look.fading != nullptr && look.fading_alpha > 0) {
            tint.a = static_cast<std::uint8_t>(tint.a * look.fading_alpha);
            out.sprite(r, *look.fading, tint);
        }
    }
    if (ui::Text* t = obj.find_text(); t != nullptr) {
        const std::string& shown = shown_text(v.words, *t);
        if (!shown.empty()) {
            out.text(r, shown, t->font_size * v.camera.scale() * here.scale.y, t->color, t->align,
                     t->bold);
        }
    }
    // Children receive here, not placement, so they shrink and move with this object.
    for (const auto& c : o.children()) draw_object(v, *c, out, here, lifted);
}

}  // namespace

// A picture without a name in words falls through to the string id, and then to the text itself.
// The result is a reference, so use it before the words or the text change.
const std::string& shown_text(const Words& words, const ui::Text& text) {
    if (!text.picture.empty()) {
        if (const std::string* name = words.name(text.picture)) return *name;
    }
    if (!text.string_id().empty()) return words.strings().word(text.string_id(), text.kept_word());
    return text.text();
}

void draw_scene(const SceneView& v, DrawList& out) {
    out.width = v.width;
    out.height = v.height;
    out.clear = v.info.background;
    v.words.faces(out);
    out.commands.clear();
    if (!v.info.backdrop.empty()) {
        out.sprite({0, 0, static_cast<float>(v.width), static_cast<float>(v.height)},
                   v.info.backdrop);
        out.commands.back().cover = true;
    }
    std::vector<Lifted> lifted;
    for (const auto& o : v.roots) draw_object(v, *o, out, {}, &lifted);
    // What moves across the scene passes over everything else in it.
    for (const Lifted& l : lifted) draw_object(v, *l.object, out, l.placement, nullptr);
    v.presentation.draw_celebration(out, v.camera);
    // Each command is taken as a copy: the GUI lays itself out in its own units, and only the copy
    // is scaled to device pixels.
    for (DrawCommand c : v.gui.draw_commands()) {
        c.rect = {c.rect.x * v.gui_scale, c.rect.y * v.gui_scale, c.rect.width * v.gui_scale,
                  c.rect.height * v.gui_scale};
        c.font_size *= v.gui_scale;
        c.radius *= v.gui_scale;
        c.thickness *= v.gui_scale;
        out.commands.push_back(std::move(c));
    }
    if (v.focus_ring) {
        // Dark outside, bright inside: it shows on every button colour.
        const Rect& r = *v.focus_ring;
        // The ring keeps a thickness of at least 3 pixels on small screens. At camera scale 1, t
        // is 8: the dark frame starts 16 pixels outside the button and the bright one 8, and their
        // radii, 24 and 16, differ by the same t to keep the corners parallel.
        float t = std::max(3.0f, 8 * v.camera.scale());
        Rect outer{r.x - 2 * t, r.y - 2 * t, r.width + 4 * t, r.height + 4 * t};
        Rect inner{r.x - t, r.y - t, r.width + 2 * t, r.height + 2 * t};
        out.frame(outer, {59, 20, 112, 255}, t, 3 * t);
        out.frame(inner, {255, 214, 10, 255}, t, 2 * t);
    }
    // The panel is laid out in fractions of the screen: it spans 35% to 65% of the height, with
    // the heading at 37% to 45% and the message at 47% to 62%.
    if (v.scene_error) {
        float w = static_cast<float>(v.width);
        float h = static_cast<float>(v.height);
        out.box({w * 0.05f, h * 0.35f, w * 0.9f, h * 0.3f}, {255, 235, 235, 255}, w * 0.03f);
        out.text({w * 0.08f, h * 0.37f, w * 0.84f, h * 0.08f}, v.words.word("error.scene"),
                 w * 0.05f, {170, 30, 30, 255});
        out.text({w * 0.08f, h * 0.47f, w * 0.84f, h * 0.15f}, *v.scene_error, w * 0.025f,
                 {90, 30, 30, 255}, ui::Align::center, false);
    }
    for (Overlay* o : v.overlays) o->draw(out);
}

}  // namespace pr
