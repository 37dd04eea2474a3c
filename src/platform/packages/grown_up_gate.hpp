#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/packages/overlay.hpp"
#include "platform/random.hpp"

namespace pr {

class Engine;

// Stands between a small child and every link out of the app: a sum written
// in words with three big answers. A grown-up passes it at a glance; a
// toddler tapping at random gets through one time in three at most, and a
// wrong answer closes it. Only the right answer opens the address.
class GrownUpGate : public Overlay {
  public:
    GrownUpGate(Engine& engine, std::uint64_t seed) : engine_(engine), random_(seed) {}

    // Shows the gate for this address (a newer request replaces an older one).
    void ask(const std::string& url);
    bool open() const { return open_; }
    void close();

    bool modal() const override { return open_; }
    bool click(Vec2 press, Vec2 release, int w, int h) override;
    void draw(DrawList& out) const override;

    // The question as shown, e.g. "What is seven plus five?".
    std::string question() const;
    const std::array<int, 3>& answers() const { return answers_; }
    int right_answer() const { return a_ + b_; }
    // Chooses answer i (0 to 2), as a tap on its button does.
    void choose(int i);

    static Rect card_rect(int w, int h);
    static Rect answer_rect(int i, int w, int h);
    static Rect close_rect(int w, int h);

  private:
    Engine& engine_;
    Random random_;
    bool open_ = false;
    std::string url_;
    int a_ = 0;
    int b_ = 0;
    std::array<int, 3> answers_{};
};

}  // namespace pr
