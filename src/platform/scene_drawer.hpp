#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/camera.hpp"
#include "platform/draw_list.hpp"
#include "platform/object.hpp"
#include "platform/presentation.hpp"
#include "platform/scene_info.hpp"
#include "platform/text/words.hpp"

namespace pr {

class Overlay;
namespace gui {
class Gui;
}
namespace ui {
class Button;
class Text;
}  // namespace ui

// What one frame's drawing reads of the engine.
struct SceneView {
    const SceneInfo& info;
    const std::vector<std::unique_ptr<GameObject>>& roots;
    const Camera& camera;
    const Presentation& presentation;
    const gui::Gui& gui;
    const Words& words;  // the chosen language
    float gui_scale = 1;
    int width = 1;  // device pixels
    int height = 1;
    const ui::Button* pressed = nullptr;  // the button held down, drawn sunk in
    std::optional<Rect> focus_ring;       // around what the keyboard focus is on
    const std::optional<std::string>& scene_error;
    std::span<Overlay* const> overlays;  // bottom to top
};

// Draws a frame, back to front: the backdrop, the world's objects (what
// moves across the scene last), the celebration, the GUI windows, the focus
// ring, a scene's load error and the packages' overlays.
void draw_scene(const SceneView& view, DrawList& out);

// What a text shows: its picture's name in the chosen language, or its
// interface word in the chosen language, or its own text.
const std::string& shown_text(const Words& words, const ui::Text& text);

}  // namespace pr
