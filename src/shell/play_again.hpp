#pragma once

#include <functional>

#include "platform/types.hpp"

namespace pr {
class Engine;
}

namespace pr::shell {

// The win dialog of both games, "Congratulation": a question, "Restart" and
// "Exit". Its rectangle is 200 by 200, centred on a screen of screen_w by
// screen_h pixels with the halving truncated toward zero.
Rect play_again_rect(int screen_w, int screen_h);

// The level dialog of the puzzle picker and of the puzzle screens, 250 by
// 300: centred across, but with the y of play_again_rect, so it stands 50
// pixels below centre.
Rect level_dialog_rect(int screen_w, int screen_h);

// Requests the window in rect, stores the rectangle the GUI gives back, then
// sets the window style's font size to 25. content lays out the rows.
void request_play_again(Engine& engine, Rect& rect, std::function<void(int)> content);

// The dialog's rows, w wide. "Restart" calls restart, which closes the dialog
// in the order its game wants; "Exit" loads the menu, then clears open.
void play_again_rows(Engine& engine, float w, bool& open, const std::function<void()>& restart);

}  // namespace pr::shell
