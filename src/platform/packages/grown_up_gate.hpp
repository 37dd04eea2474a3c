#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/packages/overlay.hpp"
#include "platform/random.hpp"

namespace pr {

class PackageContext;

// Stands between a small child and every link out of the app. It asks for
// a number written out in words ("seven, two, nine, four"), typed on a pad
// of the ten digits in an order shuffled at each opening, so that only a
// reader gets through: a child tapping at random types the right four
// digits about once in ten thousand openings. A wrong answer closes the
// gate and keeps it shut for half a minute, counted down calmly. Only
// presses that begin once the gate is on screen count. It opens the address
// only after the right answer, never by itself.
class GrownUpGate : public Overlay {
  public:
    static constexpr int kDigits = 4;
    static constexpr double kLockSeconds = 30.0;

    GrownUpGate(PackageContext& context, std::uint64_t seed) : context_(context), random_(seed) {}

    // Shows the gate for this address (a newer request replaces an older
    // one). While it is locked after a wrong answer it shows the countdown.
    void ask(const std::string& url);
    // The same gate before a grown-up's setting inside the app: `what`
    // names it in the printed lines ("gate: shown for languages"), and
    // on_pass runs only after the right answer.
    void ask_for(const std::string& what, std::function<void()> on_pass);
    bool open() const { return open_; }
    // Open and asking (not counting down).
    bool asking() const { return open_ && !locked(); }
    bool locked() const { return lock_left_ > 0; }
    double lock_left() const { return lock_left_; }
    // Closes it without opening anything (the close control, back, Escape).
    void close();

    bool modal() const override { return open_; }
    void press(Vec2 at, std::uint64_t received_frame, int w, int h) override;
    bool click(Vec2 press, Vec2 release, int w, int h) override;
    bool type(char c, std::uint64_t received_frame) override;
    bool back() override;
    void draw(DrawList& out) const override;
    // The lock counts real time: a page left in the background comes back
    // with the lock as far down as the clock on the wall.
    void advance(double game_seconds, double real_seconds) override;
    void targets(std::vector<Target>& out, int w, int h) const override;

    // The number to type, as shown ("seven, two, nine, four").
    std::string question() const;
    // The digits to type, e.g. "7294"; what the driver's `gate answer` types.
    const std::string& answer() const { return answer_; }
    // The digit on key i (0 to 9, in the pad's order on screen).
    int key_digit(int i) const { return keys_[static_cast<std::size_t>(i)]; }
    const std::string& typed() const { return typed_; }
    // Whether input received in this frame would count.
    bool takes_input_from(std::uint64_t received_frame) const;

    static Rect card_rect(const Rect& area);
    static Rect card_rect(int w, int h) { return card_rect(screen(w, h)); }
    static Rect key_rect(int i, const Rect& area);
    static Rect key_rect(int i, int w, int h) { return key_rect(i, screen(w, h)); }
    static Rect close_rect(const Rect& area);
    static Rect close_rect(int w, int h) { return close_rect(screen(w, h)); }

  private:
    void deal();
    void enter(int digit);
    std::optional<int> key_at(Vec2 p, int w, int h) const;

    PackageContext& context_;
    Random random_;
    bool open_ = false;
    std::string url_;
    std::function<void()> on_pass_;  // set: a setting, not an address
    std::string answer_;
    std::string typed_;
    std::array<int, 10> keys_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    double lock_left_ = 0;
    std::uint64_t shown_frame_ = 0;  // the frame in which the question came up
    bool press_counts_ = false;      // the press now down began on a shown gate
};

}  // namespace pr
