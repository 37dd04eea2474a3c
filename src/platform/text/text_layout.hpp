#pragma once

// The wrapping and shrinking rules of every text a front end draws, over a
// small measuring interface, so that each front end measures with its own
// font engine and all of them break and size text alike.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text.hpp"

namespace pr {

// What the rules need to know of a font: a front end implements it with its
// font engine (SDL_ttf on the desktop, the canvas in a browser). Sizes are
// pixel sizes of the face; `bold` picks the bold or the regular face.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // False when the face cannot be drawn: its text is laid out as nothing.
    virtual bool has_face(bool bold) const = 0;
    // The advance width of a run of UTF-8 text (no line breaks in it), in
    // whole pixels; 0 for an empty run.
    virtual int width(bool bold, int px, std::string_view run) = 0;
    // The distance from one line's top to the next one's.
    virtual int line_skip(bool bold, int px) = 0;
    // The height of one line of glyphs (ascent plus descent).
    virtual int height(bool bold, int px) = 0;
};

struct TextLayout {
    int px = 0;                      // the size chosen; 0 when there is nothing to draw
    std::vector<std::string> lines;  // may hold empty lines (blank paragraphs)
    int line_skip = 0;
    int height = 0;  // of the whole block
};

constexpr int kMinTextPx = 6;
constexpr int kMaxTextPx = 1000;

// Breaks text into lines no wider than width (at spaces; '\n' forces a
// break) and lowers the size until the block also fits height. A single word
// too wide for the rectangle shrinks the whole text. Never goes below
// kMinTextPx: a rectangle too small for that gets text that overflows it.
TextLayout layout_text(TextMeasure& measure, bool bold, std::string_view text, float width,
                       float height, float size);

// Where line `index` of a layout goes, in whole pixels from the top left of
// a width x height text rectangle, for a line `line_width` pixels wide: the
// block is centred vertically, each line placed by `align`.
struct LinePlace {
    int x = 0;
    int y = 0;
};
LinePlace place_line(const TextLayout& layout, std::size_t index, float width, float height,
                     int line_width, ui::Align align);

}  // namespace pr
