#include "platform/packages/grown_up_gate.hpp"

#include <algorithm>
#include <utility>

#include "platform/engine.hpp"

namespace pr {

namespace {

constexpr const char* kNumberWords[] = {"zero", "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};

bool hit(const Rect& r, Vec2 press, Vec2 release) {
    return r.contains(press) && r.contains(release);
}

// The layout follows the narrower of the screen's width and a portrait
// width for its height, so the card keeps its shape in any window.
float unit(int w, int h) {
    return std::min(static_cast<float>(w), static_cast<float>(h) * 9.0f / 16.0f);
}

}  // namespace

void GrownUpGate::ask(const std::string& url) {
    url_ = url;
    if (open_) return;
    // Both terms at least 3: the sum is past what a small child counts on
    // one hand, and reading the words is needed to find it.
    a_ = random_.range(3, 10);
    b_ = random_.range(3, 10);
    int sum = a_ + b_;
    int low = random_.range(1, 4);
    int high = random_.range(1, 4);
    std::array<int, 3> options{sum, sum - low, sum + high};
    for (int i = 2; i > 0; --i) std::swap(options[i], options[random_.range(0, i + 1)]);
    answers_ = options;
    open_ = true;
    engine_.host().emit("gate", "shown for " + url_);
}

void GrownUpGate::close() {
    if (!open_) return;
    open_ = false;
    url_.clear();
}

void GrownUpGate::choose(int i) {
    if (!open_ || i < 0 || i > 2) return;
    std::string url = url_;
    bool right = answers_[static_cast<std::size_t>(i)] == right_answer();
    close();
    engine_.host().emit("gate", right ? "passed" : "wrong answer");
    if (right) engine_.host().open_url(url);
}

std::string GrownUpGate::question() const {
    return std::string("What is ") + kNumberWords[a_] + " plus " + kNumberWords[b_] + "?";
}

Rect GrownUpGate::card_rect(int w, int h) {
    float u = unit(w, h);
    float cw = u * 0.88f;
    float ch = u * 0.9f;
    return {(static_cast<float>(w) - cw) / 2, (static_cast<float>(h) - ch) / 2, cw, ch};
}

Rect GrownUpGate::answer_rect(int i, int w, int h) {
    Rect c = card_rect(w, h);
    float s = c.width * 0.26f;
    float gap = (c.width - 3 * s) / 4;
    return {c.x + gap + static_cast<float>(i) * (s + gap), c.y + c.height * 0.58f, s, s};
}

Rect GrownUpGate::close_rect(int w, int h) {
    Rect c = card_rect(w, h);
    float s = c.width * 0.13f;
    return {c.x + c.width - s * 1.15f, c.y + s * 0.15f, s, s};
}

bool GrownUpGate::click(Vec2 press, Vec2 release, int w, int h) {
    if (!open_) return false;
    for (int i = 0; i < 3; ++i) {
        if (hit(answer_rect(i, w, h), press, release)) {
            choose(i);
            return true;
        }
    }
    if (hit(close_rect(w, h), press, release)) {
        close();
        engine_.host().emit("gate", "closed");
    }
    return true;
}

void GrownUpGate::draw(DrawList& out) const {
    if (!open_) return;
    out.box({0, 0, static_cast<float>(out.width), static_cast<float>(out.height)},
            {20, 20, 50, 170});
    Rect c = card_rect(out.width, out.height);
    float r = c.width * 0.07f;
    out.box(c, {255, 252, 240, 255}, r);
    out.frame(c, {123, 97, 255, 255}, c.width * 0.015f, r);
    out.text({c.x, c.y + c.height * 0.08f, c.width, c.height * 0.14f}, "For grown-ups",
             c.width * 0.085f, {123, 97, 255, 255});
    out.text({c.x, c.y + c.height * 0.24f, c.width, c.height * 0.1f},
             "To leave the app, answer:", c.width * 0.05f, {70, 60, 100, 255}, ui::Align::center,
             false);
    out.text({c.x, c.y + c.height * 0.36f, c.width, c.height * 0.14f}, question(), c.width * 0.066f,
             {40, 40, 70, 255});
    constexpr Color kAnswer[] = {{72, 168, 255, 255}, {255, 159, 67, 255}, {92, 201, 59, 255}};
    for (int i = 0; i < 3; ++i) {
        Rect a = answer_rect(i, out.width, out.height);
        out.box(a, kAnswer[i], a.width / 2);
        out.text(a, std::to_string(answers_[static_cast<std::size_t>(i)]), a.height * 0.5f,
                 {255, 255, 255, 255});
    }
    Rect x = close_rect(out.width, out.height);
    out.sprite(x, Sprite{"images/ui/close.png"});
}

}  // namespace pr
