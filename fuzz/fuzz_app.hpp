#pragma once

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app.hpp"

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

// Swallows the driver's and the host's output.
inline std::ostream& null_stream() {
    static std::ostream out(nullptr);
    return out;
}

}  // namespace pr::fuzz
