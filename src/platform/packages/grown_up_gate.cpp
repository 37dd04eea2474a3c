/*
 * Runs a question-and-lock cycle over the rest of the screen. A request opens it with a fresh
 * question, or with the countdown if an earlier wrong answer still holds the lock. Digits from the
 * pad and from the keyboard meet in enter(), which decides at the last one. press() has to come
 * before its click(), because click() acts only on a press that was judged valid when it began.
 * The lock outlives closing, and advance() runs it down. Drawing, hit tests and targets take the
 * same rectangles, so they agree.
 */
#include "platform/packages/grown_up_gate.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/packages/package_context.hpp"

namespace pr {

namespace {

constexpr int kColumns = 5;

constexpr Color kInk{40, 40, 70, 255};
constexpr Color kSoft{70, 60, 100, 255};
constexpr Color kAccent{123, 97, 255, 255};
constexpr Color kKey{92, 84, 140, 255};
constexpr Color kSlot{236, 232, 250, 255};

}  // namespace

void GrownUpGate::ask_for(const std::string& what, std::function<void()> on_pass) {
    // ask() clears on_pass_, so the callback has to be stored after it.
    ask(what);
    on_pass_ = std::move(on_pass);
}

void GrownUpGate::ask(const std::string& url) {
    on_pass_ = nullptr;
    url_ = url;
    // With the gate already up only the request changes: the question, the digits typed so far and
    // a running countdown stay.
    if (open_) return;
    open_ = true;
    press_counts_ = false;
    // No question is dealt here; advance() deals one if the gate is still open when the lock runs
    // out.
    if (locked()) {
        context_.host().emit("gate", "locked for " + url_ + ", " +
                                         std::to_string(static_cast<int>(std::ceil(lock_left_))) +
                                         " s to wait");
        return;
    }
    deal();
    context_.host().emit("gate", "shown for " + url_);
}

void GrownUpGate::deal() {
    answer_.clear();
    for (int i = 0; i < kDigits; ++i) answer_ += static_cast<char>('0' + random_.range(0, 10));
    // A Fisher-Yates shuffle: the upper bound i + 1 is exclusive, so a key can also stay where it
    // is.
    for (int i = 9; i > 0; --i) {
        std::swap(keys_[static_cast<std::size_t>(i)],
                  keys_[static_cast<std::size_t>(random_.range(0, i + 1))]);
    }
    typed_.clear();
    shown_frame_ = context_.frame_count();
    // A press begun during the countdown must not type on the question that replaces it.
    press_counts_ = false;
}

// Leaves lock_left_ alone, so closing and asking again does not shorten the wait.
void GrownUpGate::close() {
    if (!open_) return;
    open_ = false;
    url_.clear();
    on_pass_ = nullptr;
    typed_.clear();
    press_counts_ = false;
}

bool GrownUpGate::back() {
    if (!open_) return false;
    close();
    context_.host().emit("gate", "closed");
    return true;
}

// The question is drawn at the end of the frame it came up in; input that
// the front end gathered in the frame after may still have been made before
// that picture reached the screen, so it counts from the one after that.
bool GrownUpGate::takes_input_from(std::uint64_t received_frame) const {
    // A question shown in frame 100 takes input received from frame 102 on.
    return asking() && received_frame >= shown_frame_ + 2;
}

void GrownUpGate::enter(int digit) {
    typed_ += static_cast<char>('0' + digit);
    if (static_cast<int>(typed_.size()) < kDigits) return;
    // close() wipes the request and the typed digits, so they are taken out and compared first.
    // Closing before on_pass runs lets that callback ask for the gate again without losing its new
    // request.
    std::string url = url_;
    std::function<void()> on_pass = std::move(on_pass_);
    bool right = typed_ == answer_;
    close();
    if (right) {
        context_.host().emit("gate", "passed");
        if (on_pass)
            on_pass();
        else
            context_.host().open_url(url);
    } else {
        lock_left_ = kLockSeconds;
        context_.host().emit("gate", "wrong answer");
    }
}

std::string GrownUpGate::question() const {
    std::string out;
    for (char c : answer_) {
        if (!out.empty()) out += ", ";
        out += context_.strings().word(std::string("gate.digit") + c);
    }
    return out;
}

// Nearly square: as wide as most of a portrait screen, as tall as most of
// a landscape one, centred in the safe area.
Rect GrownUpGate::card_rect(const Rect& area) {
    float cw = std::min(area.width * 0.92f, area.height * 0.88f);
    float ch = cw * 0.98f;
    return {area.x + (area.width - cw) / 2, area.y + (area.height - ch) / 2, cw, ch};
}

Rect GrownUpGate::key_rect(int i, const Rect& area) {
    Rect c = card_rect(area);
    // On a card 900 wide a key is 144 and a gap (900 - 5 * 144) / 6 = 30, so key 7 (column 2, row
    // 1) starts 30 + 2 * 174 = 378 from the card's left edge.
    float s = c.width * 0.16f;
    float gap = (c.width - kColumns * s) / (kColumns + 1);
    int col = i % kColumns;
    int row = i / kColumns;
    return {c.x + gap + static_cast<float>(col) * (s + gap),
            c.y + c.height * 0.56f + static_cast<float>(row) * (s + gap), s, s};
}

Rect GrownUpGate::close_rect(const Rect& area) {
    Rect c = card_rect(area);
    float s = c.width * 0.155f;
    return {c.x + c.width - s * 1.1f, c.y + s * 0.1f, s, s};
}

// Gives the position on the pad, not the digit; keys_ turns one into the other. A point in a gap
// gives nothing.
std::optional<int> GrownUpGate::key_at(Vec2 p, int /*w*/, int /*h*/) const {
    for (int i = 0; i < 10; ++i) {
        if (key_rect(i, context_.safe_area()).contains(p)) return i;
    }
    return std::nullopt;
}

void GrownUpGate::press(Vec2 /*at*/, std::uint64_t received_frame, int /*w*/, int /*h*/) {
    // While locked a press counts at once, so the close control works during the countdown.
    press_counts_ = open_ && (locked() || takes_input_from(received_frame));
}

bool GrownUpGate::click(Vec2 press, Vec2 release, int w, int h) {
    if (!open_) return false;
    // Used up here, so one press cannot vouch for two releases.
    bool counts = std::exchange(press_counts_, false);
    if (!counts) return true;
    if (tapped(close_rect(context_.safe_area()), press, release)) {
        back();
        return true;
    }
    if (!asking()) return true;
    // Both ends must land on the same key: sliding to another one types nothing.
    auto key = key_at(press, w, h);
    if (key && key == key_at(release, w, h)) enter(keys_[static_cast<std::size_t>(*key)]);
    return true;
}

bool GrownUpGate::type(char c, std::uint64_t received_frame) {
    if (!open_) return false;
    // Other characters, and digits that come too early, are swallowed without effect while the
    // gate is open.
    if (c >= '0' && c <= '9' && takes_input_from(received_frame)) enter(c - '0');
    return true;
}

void GrownUpGate::advance(double /*game_seconds*/, double real_seconds) {
    if (lock_left_ <= 0) return;
    // Runs down with the gate closed too. A long step stops at zero: 0.5 s left less 3 s gives 0.
    lock_left_ = std::max(0.0, lock_left_ - real_seconds);
    if (lock_left_ > 0 || !open_) return;
    deal();
    context_.host().emit("gate", "shown for " + url_);
}

void GrownUpGate::targets(std::vector<Target>& out, int /*w*/, int /*h*/) const {
    if (!open_) return;
    out.push_back({"gate/close", close_rect(context_.safe_area())});
    if (!asking()) return;
    for (int i = 0; i < 10; ++i) {
        // Named by digit, not by position, so "gate/key7" follows the 7 wherever the shuffle put
        // it.
        out.push_back({"gate/key" + std::to_string(keys_[static_cast<std::size_t>(i)]),
                       key_rect(i, context_.safe_area())});
    }
}

void GrownUpGate::draw(DrawList& out) const {
    if (!open_) return;
    out.box({0, 0, static_cast<float>(out.width), static_cast<float>(out.height)},
            {20, 20, 50, 170});
    Rect c = card_rect(context_.safe_area());
    float r = c.width * 0.06f;
    out.box(c, {255, 252, 240, 255}, r);
    out.frame(c, kAccent, c.width * 0.012f, r);
    const Strings& words = context_.strings();
    out.text({c.x, c.y + c.height * 0.05f, c.width, c.height * 0.12f}, words.word("gate.title"),
             c.width * 0.08f, kAccent);
    Rect x = close_rect(context_.safe_area());
    out.sprite(x, Sprite{"images/ui/close.png"});
    if (locked()) {
        out.text({c.x, c.y + c.height * 0.24f, c.width, c.height * 0.1f}, words.word("gate.wait"),
                 c.width * 0.05f, kSoft, ui::Align::center, false);
        // Rounded up, so 29.2 s shows 30 and the last fraction of a second shows 1, never 0.
        int left = static_cast<int>(std::ceil(lock_left_));
        out.text({c.x, c.y + c.height * 0.38f, c.width, c.height * 0.3f}, std::to_string(left),
                 c.width * 0.22f, kAccent);
        out.text({c.x, c.y + c.height * 0.7f, c.width, c.height * 0.1f},
                 words.word(left == 1 ? "gate.second" : "gate.seconds"), c.width * 0.05f, kSoft,
                 ui::Align::center, false);
        return;
    }
    out.text({c.x, c.y + c.height * 0.18f, c.width, c.height * 0.08f}, words.word("gate.ask"),
             c.width * 0.048f, kSoft, ui::Align::center, false);
    out.text({c.x + c.width * 0.04f, c.y + c.height * 0.27f, c.width * 0.92f, c.height * 0.1f},
             question(), c.width * 0.064f, kInk);
    // On a card 1000 wide the slots are 110 with gaps of 33, 539 in all, which leaves 230.5 on
    // either side.
    float slot = c.width * 0.11f;
    float gap = slot * 0.3f;
    float left = c.x + (c.width - kDigits * slot - (kDigits - 1) * gap) / 2;
    for (int i = 0; i < kDigits; ++i) {
        Rect s{left + static_cast<float>(i) * (slot + gap), c.y + c.height * 0.40f, slot, slot};
        out.box(s, kSlot, slot * 0.2f);
        if (i < static_cast<int>(typed_.size())) {
            out.text(s, std::string(1, typed_[static_cast<std::size_t>(i)]), slot * 0.6f, kInk);
        }
    }
    for (int i = 0; i < 10; ++i) {
        Rect k = key_rect(i, context_.safe_area());
        out.box(k, kKey, k.width * 0.22f);
        out.text(k, std::to_string(keys_[static_cast<std::size_t>(i)]), k.height * 0.5f,
                 {255, 255, 255, 255});
    }
}

}  // namespace pr
