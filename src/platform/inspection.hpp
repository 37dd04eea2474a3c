#pragma once

#include <string>
#include <string_view>

namespace pr {

class Engine;

// The questions any front end may ask about the running app (the driver's
// `scene`, `query PATH`, `windows` and `targets`), answered as the lines the
// driver prints, each ending in a newline. Nothing here changes the app.
namespace inspect {

// Whether `name` is one of the questions.
bool is_question(std::string_view name);

// The answer to one question line: its lines, or what is wrong with it.
struct Answer {
    std::string lines;
    std::string error;  // empty when answered
};
Answer ask(const Engine& engine, std::string_view line);

// `scene: N`
std::string scene(const Engine& engine);
// `object: PATH active=0/1 sprite=NAME collider=on/off/none text="..."`;
// empty when no object is at the path.
std::string query(const Engine& engine, const std::string& path);
// `window: ...` for each window of the last GUI pass, then `skin: ...`.
std::string windows(const Engine& engine);
// `target: NAME kind=KIND rect=X,Y,W,H` for everything on screen that
// takes a tap, in device pixels.
std::string targets(const Engine& engine);

}  // namespace inspect

// Script text quoted in a message, cut short (at a whole UTF-8 character)
// so that a runaway line is not echoed back whole.
std::string quoted(const std::string& s, char mark = '\'');

}  // namespace pr
