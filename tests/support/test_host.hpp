#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/host.hpp"
#include "platform/scene/json_scene_loader.hpp"

namespace pr::testing {

// Records every line the engine sends out, as "kind: text".
class RecordingHost : public NullHost {
  public:
    void emit(std::string_view kind, std::string_view text) override {
        lines.push_back(std::string(kind) + ": " + std::string(text));
    }
    void open_url(const std::string& url) override { emit("url", url); }
    void play_sound(const std::string& clip) override { emit("sound", clip); }
    void play_voice(const std::string& clip) override { emit("sound", clip); }
    void quit() override { emit("quit", ""); }
    void show_notification(const std::string& title, const std::string&) override {
        emit("shown", title);
    }
    RuntimePlatform platform() const override { return platform_value; }

    std::vector<std::string> take() { return std::exchange(lines, {}); }
    // Lines of one kind, without the "kind: " prefix.
    std::vector<std::string> of(const std::string& kind) const;
    bool has_errors() const;

    std::vector<std::string> lines;
    RuntimePlatform platform_value = RuntimePlatform::linux_player;
};

// Scenes given as JSON text by number, built against the fixture assets.
class TextSceneLoader : public SceneLoader {
  public:
    explicit TextSceneLoader(const scene::Registry& registry);
    void build(Engine& engine, int number, std::vector<std::unique_ptr<GameObject>>& roots,
               SceneInfo& info) override;

    std::map<int, std::string> scenes;

  private:
    scene::JsonSceneLoader json_;
};

// Runs frames with no input, or taps a screen point (press one frame,
// release the next).
struct Frames {
    Engine& engine;
    int width = 1080;
    int height = 1920;
    double dt = 1.0 / 60.0;

    // A frame of this size and length that brings no input.
    FrameInput frame() const;
    void run(int n = 1);
    void tap(Vec2 screen);
    void tap_object(const std::string& path);
    void key_escape();
    void key(Key k);  // goes down for one frame
    void focus(bool gained);
    // Characters typed on the keyboard in one frame.
    void type(const std::string& text);
    // Answers the grown-up gate as a grown-up does, once it takes input;
    // false when no gate is asking.
    bool pass_gate();
};

}  // namespace pr::testing
