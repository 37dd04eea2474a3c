/*
 * Paints a frame's commands through the page's script, and measures text through the same script
 * so that layout and painting agree. A frame equal to the one on the canvas ends at once.
 * Otherwise a first pass over the commands asks whether their pictures and fonts are there, and a
 * second paints them in list order, unless something is missing and the loading screen is drawn
 * instead. Each picture's name crosses to the page once; after that a number stands for it.
 * Measured widths and metrics are cached here, since layout asks for them again and again.
 */
#include "platform/backend/web/web_canvas.hpp"

#include <emscripten.h>

#include <cmath>

// The page's side (shell.js): each call draws one command on the canvas.
// clang-format off
EM_JS(int, pr_js_measure, (int bold, int px, const char* run), {
    return Module.pr.measure(bold, px, UTF8ToString(run));
});
// HEAP32 counts in 4-byte ints, hence the shift: a pointer of 1000 is index 250, and the results
// go to 250, 251 and 252. Their order must stay height, line skip, ascent, as metrics() reads
// them.
EM_JS(void, pr_js_metrics, (int bold, int px, int* out), {
    const m = Module.pr.metrics(bold, px);
    HEAP32[out >> 2] = m[0];
    HEAP32[(out >> 2) + 1] = m[1];
    HEAP32[(out >> 2) + 2] = m[2];
});
EM_JS(void, pr_js_name_image, (int id, const char* name), {
    Module.pr.nameImage(id, UTF8ToString(name));
});
EM_JS(int, pr_js_image_ready, (int id), { return Module.pr.imageReady(id); });
EM_JS(int, pr_js_fonts_ready, (), { return Module.pr.fontsReady(); });
EM_JS(void, pr_js_begin, (int w, int h, int r, int g, int b), { Module.pr.begin(w, h, r, g, b); });
EM_JS(void, pr_js_loading, (int w, int h, int r, int g, int b), {
    Module.pr.loading(w, h, r, g, b);
});
EM_JS(void, pr_js_image, (int id, int cols, int rows, int cell, int cover, float x, float y,
                          float w, float h, int r, int g, int b, int a), {
    Module.pr.image(id, cols, rows, cell, cover, x, y, w, h, r, g, b, a);
});
EM_JS(void, pr_js_box, (float x, float y, float w, float h, float radius, float thickness,
                        int r, int g, int b, int a), {
    Module.pr.box(x, y, w, h, radius, thickness, r, g, b, a);
});
EM_JS(void, pr_js_text, (const char* s, int bold, int px, int x, int y, int r, int g, int b,
                         int a), {
    Module.pr.text(UTF8ToString(s), bold, px, x, y, r, g, b, a);
});
// clang-format on

namespace pr::web {

int CanvasMeasure::width(bool bold, int px, std::string_view run) {
    if (run.empty()) return 0;
    std::string key;
    key.reserve(run.size() + 8);
    // Bold "Hi" at 24 gets the key "b24:Hi". The colon ends the size; without it, size 2 with "4x"
    // and size 24 with "x" would share a key.
    key += bold ? 'b' : 'r';
    key += std::to_string(px);
    key += ':';
    key += run;
    auto it = widths_.find(key);
    if (it != widths_.end()) return it->second;
    // A map this large holds texts no longer shown; measuring again is cheap.
    if (widths_.size() > 20000) widths_.clear();
    // The run may be a slice of a longer text with no terminator, so a copy is made for the C
    // string.
    int w = pr_js_measure(bold ? 1 : 0, px, std::string(run).c_str());
    widths_.emplace(std::move(key), w);
    return w;
}

// The page is asked only when the entry is new. The reference points into the map and holds until
// forget() empties it.
const CanvasMeasure::Metrics& CanvasMeasure::metrics(bool bold, int px) {
    auto [it, added] = metrics_.try_emplace({bold, px});
    if (added) {
        int out[3] = {0, 0, 0};
        pr_js_metrics(bold ? 1 : 0, px, out);
        it->second = {out[0], out[1], out[2]};
    }
    return it->second;
}

int CanvasDrawer::image_id(const std::string& image) {
    // The id is the map's size before insertion, so pictures are numbered 0, 1, 2 in the order
    // first met. Entries are never removed, so an id is never reused.
    auto [it, added] = image_ids_.try_emplace(image, static_cast<int>(image_ids_.size()));
    if (added) pr_js_name_image(it->second, image.c_str());
    return it->second;
}

bool CanvasDrawer::same_as_drawn(const DrawList& frame) const {
    // drawn_ is tested first: after a loading screen or invalidate(), last_ no longer tells what
    // the canvas shows, even if it matches.
    return drawn_ && frame.width == last_.width && frame.height == last_.height &&
           frame.clear == last_.clear && frame.faces == last_.faces &&
           frame.commands == last_.commands;
}

bool CanvasDrawer::draw(const DrawList& frame) {
    still_ = same_as_drawn(frame);
    if (still_) return true;
    bool ready = true;
    for (const DrawCommand& c : frame.commands) {
        if (c.kind == DrawCommand::Kind::sprite && !c.sprite.empty() &&
            !pr_js_image_ready(image_id(c.sprite.image))) {
            ready = false;  // asks for every missing one, so they load together
        }
        // A frame without text doesn't wait for the fonts.
        if (c.kind == DrawCommand::Kind::text && ready && !pr_js_fonts_ready()) ready = false;
    }
    if (!ready) {
        // The loading screen has covered the canvas, so the next frame must not pass as already
        // drawn.
        drawn_ = false;
        pr_js_loading(frame.width, frame.height, frame.clear.r, frame.clear.g, frame.clear.b);
        return false;
    }
    pr_js_begin(frame.width, frame.height, frame.clear.r, frame.clear.g, frame.clear.b);
    for (const DrawCommand& c : frame.commands) {
        const Rect& r = c.rect;
        const Color& k = c.color;
        switch (c.kind) {
            case DrawCommand::Kind::sprite:
                if (c.sprite.empty()) break;
                pr_js_image(image_id(c.sprite.image), c.sprite.cols, c.sprite.rows, c.sprite.cell,
                            c.cover ? 1 : 0, r.x, r.y, r.width, r.height, k.r, k.g, k.b, k.a);
                break;
            case DrawCommand::Kind::box:
                pr_js_box(r.x, r.y, r.width, r.height, c.radius, 0, k.r, k.g, k.b, k.a);
                break;
            case DrawCommand::Kind::frame:
                pr_js_box(r.x, r.y, r.width, r.height, c.radius, std::max(c.thickness, 0.0f), k.r,
                          k.g, k.b, k.a);
                break;
            case DrawCommand::Kind::text:
                draw_text(c);
                break;
        }
    }
    last_ = frame;
    drawn_ = true;
    return true;
}

void CanvasDrawer::draw_text(const DrawCommand& c) {
    // The finite test is needed for NaN, which would pass the comparison with 0.
    if (c.text.empty() || !std::isfinite(c.font_size) || c.font_size <= 0) return;
    TextLayout l = layout_text(measure_, c.bold, c.text, c.rect.width, c.rect.height, c.font_size);
    if (l.px <= 0) return;
    const int ascent = measure_.ascent(c.bold, l.px);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const std::string& line = l.lines[i];
        // Only the painting is skipped: i still counts the empty line, so the lines below keep
        // their places.
        if (line.empty()) continue;
        int w = measure_.width(c.bold, l.px, line);
        LinePlace at = place_line(l, i, c.rect.width, c.rect.height, w, c.align);
        int x = static_cast<int>(std::lround(c.rect.x)) + at.x;
        // Moves from the line's top down to its baseline: a rect at 10.6, a line offset of 5 and
        // an ascent of 20 give 11 + 5 + 20 = 36.
        int y = static_cast<int>(std::lround(c.rect.y)) + at.y + ascent;
        pr_js_text(line.c_str(), c.bold ? 1 : 0, l.px, x, y, c.color.r, c.color.g, c.color.b,
                   c.color.a);
    }
}

}  // namespace pr::web
