#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sprite.hpp"
#include "platform/types.hpp"
#include "platform/ui/text.hpp"

namespace pr {

// One frame as the backends draw it, in screen pixels, back to front.
struct DrawCommand {
    enum class Kind {
        sprite,  // image (or one grid cell of it) stretched over rect
        box,     // filled rounded box
        frame,   // outline of a rounded box, `thickness` wide
        text,    // text in rect, one line, vertically centred
    };
    Kind kind = Kind::box;
    Rect rect;
    Sprite sprite;
    Color color{255, 255, 255, 255};
    float radius = 0;
    float thickness = 0;
    std::string text;
    float font_size = 0;
    bool bold = false;
    ui::Align align = ui::Align::center;
    bool cover = false;  // sprite: crop to the rect's shape instead of stretching
    bool operator==(const DrawCommand&) const = default;
};

// A face for the text the app's own font cannot draw (another script).
struct TextFace {
    std::string font;    // a pack path
    std::string script;  // ISO 15924, for shaping ("Arab")
    bool right_to_left = false;
    bool operator==(const TextFace&) const = default;
};

struct DrawList {
    int width = 0;
    int height = 0;
    Color clear{255, 255, 255, 255};
    // After the app's own font, in order: the chosen language's face first.
    std::vector<TextFace> faces;
    // The revision of the words' faces copied into `faces` (Words::faces),
    // so that an unchanged list is not copied again every frame; 0 when
    // `faces` was set otherwise.
    std::uint64_t faces_revision = 0;
    std::vector<DrawCommand> commands;

    void sprite(const Rect& r, const Sprite& s, Color tint = {255, 255, 255, 255}) {
        add(DrawCommand::Kind::sprite, r, tint).sprite = s;
    }
    void box(const Rect& r, Color color, float radius = 0) {
        add(DrawCommand::Kind::box, r, color).radius = radius;
    }
    void frame(const Rect& r, Color color, float thickness, float radius = 0) {
        DrawCommand& c = add(DrawCommand::Kind::frame, r, color);
        c.thickness = thickness;
        c.radius = radius;
    }
    void text(const Rect& r, std::string s, float size, Color color,
              ui::Align align = ui::Align::center, bool bold = true) {
        DrawCommand& c = add(DrawCommand::Kind::text, r, color);
        c.text = std::move(s);
        c.font_size = size;
        c.align = align;
        c.bold = bold;
    }

  private:
    DrawCommand& add(DrawCommand::Kind kind, const Rect& r, Color color) {
        DrawCommand& c = commands.emplace_back();
        c.kind = kind;
        c.rect = r;
        c.color = color;
        return c;
    }
};

}  // namespace pr
