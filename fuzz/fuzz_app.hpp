#pragma once

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app.hpp"
#include "memory/memo_navigation.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/soundhandler_start.hpp"

namespace pr::fuzz {

// The real app over the real asset pack, shared by every input: building the
// registry once keeps the executions per second up.
inline App& app() {
    static App instance = [] {
        const char* env = std::getenv("PLAYROOM_ASSETS");
        return App(env != nullptr && *env != '\0' ? std::filesystem::path(env)
                                                  : std::filesystem::path(PLAYROOM_PACK_DIR));
    }();
    return instance;
}

// The selection state is process-wide; every input starts from a fresh
// process's values so that a crash replays from its input alone.
inline void reset_selection() {
    menu_handler::panelvalue = 0;
    puzzle_navigation::puzzle_nav = 0;
    memo_navigation::memo = 0;
    soundhandler_start::sound = 0;
}

// Swallows the driver's and the host's output.
inline std::ostream& null_stream() {
    static std::ostream out(nullptr);
    return out;
}

}  // namespace pr::fuzz
