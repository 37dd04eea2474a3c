/*
 * Places and draws two dialogs in an immediate-mode GUI, where a window and its rows are issued
 * again on each pass and a button reports its press as the return value.
 */
#include "shell/play_again.hpp"

#include <utility>

#include "platform/engine.hpp"
#include "shell/scenes.hpp"

namespace pr::shell {

namespace {
constexpr int kSize = 200;
}

Rect play_again_rect(int screen_w, int screen_h) {
    // A 1080 by 1920 screen gives x 440 and y 860.
    return {static_cast<float>((screen_w - kSize) / 2), static_cast<float>((screen_h - kSize) / 2),
            static_cast<float>(kSize), static_cast<float>(kSize)};
}

Rect level_dialog_rect(int screen_w, int screen_h) {
    // On 1080 by 1920, x is 415 and y is 860; centring the height of 300 would give 810.
    return {static_cast<float>((screen_w - 250) / 2), play_again_rect(screen_w, screen_h).y, 250,
            300};
}

void request_play_again(Engine& engine, Rect& rect, std::function<void(int)> content) {
    gui::Gui& g = engine.gui();
    rect = g.window(0, rect, engine.words().word("win.title"), std::move(content));
    g.skin().window.font_size = 25;
}

void play_again_rows(Engine& engine, float w, bool& open, const std::function<void()>& restart) {
    gui::Gui& g = engine.gui();
    g.skin().label.font_size = 20;
    g.skin().button.font_size = 40;
    const Words& words = engine.words();
    g.label({5, 50, w - 10, 60}, words.word("win.question"));
    // restart runs inside this pass, so the row below is still laid out afterwards.
    if (g.button({5, 100, w - 10, 40}, words.word("win.restart"))) restart();
    if (g.button({5, 150, w - 10, 40}, words.word("win.exit"))) {
        engine.load_scene(kMenuScene);
        open = false;
    }
}

}  // namespace pr::shell
