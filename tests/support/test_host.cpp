/*
 * Lets tests drive an engine one frame at a time and look through what it sent out. The input
 * helpers start from the same blank frame, fill in one kind of input and step the engine once; a
 * tap takes two steps. Scenes are JSON text looked up by number, and recorded lines are picked out
 * by their kind.
 */
#include "support/test_host.hpp"

#include "platform/object.hpp"

namespace pr::testing {

std::vector<std::string> RecordingHost::of(const std::string& kind) const {
    std::vector<std::string> out;
    std::string prefix = kind + ": ";
    for (const auto& l : lines) {
        // Searching back from position 0 matches only at the start of the line: "error: x" counts
        // as an error, "sound: error: x" does not.
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
}

bool RecordingHost::has_errors() const {
    return !of("error").empty();
}

TextSceneLoader::TextSceneLoader(const scene::Registry& registry)
    : json_(PLAYROOM_FIXTURES, {}, registry) {}

void TextSceneLoader::build(Engine& engine, int number,
                            std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info) {
    auto it = scenes.find(number);
    std::string file = "scene" + std::to_string(number) + ".json";
    if (it == scenes.end()) throw scene::SceneError(file, "-", "no such scene");
    json_.build_text(engine, file, it->second, roots, info);
}

FrameInput Frames::frame() const {
    FrameInput in;
    in.width = width;
    in.height = height;
    in.dt = dt;
    return in;
}

void Frames::run(int n) {
    for (int i = 0; i < n; ++i) {
        engine.step(frame());
    }
}

void Frames::tap(Vec2 screen) {
    FrameInput in = frame();
    in.pointer = screen;
    in.pointer_pressed = true;
    engine.step(in);
    // The same frame is reused, so the release lands on the point that was pressed.
    in.pointer_pressed = false;
    in.pointer_released = true;
    engine.step(in);
}

void Frames::tap_object(const std::string& path) {
    GameObject* o = engine.find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    tap(engine.main_camera().world_to_screen(o->world_position()));
}

void Frames::key_escape() {
    FrameInput in = frame();
    in.escape = true;
    engine.step(in);
}

void Frames::key(Key k) {
    FrameInput in = frame();
    in.keys = static_cast<unsigned>(k);
    engine.step(in);
}

void Frames::focus(bool gained) {
    FrameInput in = frame();
    in.focus = gained ? 1 : -1;
    engine.step(in);
}

void Frames::type(const std::string& text) {
    FrameInput in = frame();
    in.typed = text;
    engine.step(in);
}

bool Frames::pass_gate() {
    GrownUpGate& gate = engine.gate();
    // Blank frames, three at the most, give the gate time to open. It is asked about the coming
    // frame, since type() steps next.
    for (int i = 0; i < 3 && !gate.takes_input_from(engine.frame_count() + 1); ++i) run();
    if (!gate.takes_input_from(engine.frame_count() + 1)) return false;
    type(gate.answer());
    return true;
}

}  // namespace pr::testing
