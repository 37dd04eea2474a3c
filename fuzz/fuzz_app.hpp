#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app.hpp"
#include "platform/engine.hpp"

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

// Every scene number builds the fuzzed text, so a controller that loads
// another scene lands in the same file again.
class FuzzedScene : public SceneLoader {
  public:
    explicit FuzzedScene(std::string text) : text_(std::move(text)) {}
    void build(Engine& engine, int, std::vector<std::unique_ptr<GameObject>>& roots,
               SceneInfo& info) override {
        app().loader().build_text(engine, "fuzzed.json", text_, roots, info);
    }

  private:
    std::string text_;
};

}  // namespace pr::fuzz
