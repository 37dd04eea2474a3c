/*
 * Keeps a list of timed motions, one celebration and one shown name, and turns them into drawing
 * values from the clock that begin_frame sets. The starters such as slide or flip go through
 * add(), which stores a start time and a length; look() then folds an object's running motions
 * into one Look, and draw_celebration() paints what lies over the scene. Nothing is stepped from
 * frame to frame: each value is computed from the time since the start. begin_frame has to come
 * first in a frame, since starts and progress are measured from its now_ and dt_.
 */
#include "platform/presentation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/camera.hpp"
#include "platform/draw_list.hpp"
#include "platform/object.hpp"

namespace pr {

namespace {

// Fast at first, then settling: halfway through the time, 1 - 0.5 cubed = 0.875 of the way is
// done.
double ease_out(double p) {
    double q = 1 - p;
    return 1 - q * q * q;
}

// Slow at both ends. The two halves meet at p = 0.5, where both formulas give 0.5, so there is no
// jump.
double ease_in_out(double p) {
    return p < 0.5 ? 4 * p * p * p : 1 - std::pow(-2 * p + 2, 3) / 2;
}

// Sizes come in a few steps only, so that a picture drawn at them is scaled
// once and then copied, not scaled again in every frame.
float steps(double v, double step) {
    // For example, 0.4 in steps of 0.25 is 1.6 steps, rounded to 2, which gives 0.5.
    return static_cast<float>(std::round(v / step) * step);
}

constexpr float kGravity = 2400;  // world units a second squared
constexpr int kParticles = 44;
const char* const kStar = "images/ui/star.png";

}  // namespace

void Presentation::set_enabled(bool on) {
    enabled_ = on;
    if (!on) clear();
}

void Presentation::begin_frame(double now, double dt) {
    // The clock is set before the clearing below, because running() compares against now_. A
    // celebration or name still waiting for its delay is kept: only its end is tested.
    now_ = now;
    dt_ = dt;
    std::erase_if(tweens_, [this](const Tween& t) { return !running(t); });
    if (celebration_.on && now_ - celebration_.start > kCelebration) celebration_ = {};
    if (!name_.text.empty() && now_ > name_.end) name_ = {};
}

void Presentation::show_name(const Rect& area, std::string name, double delay, double seconds) {
    // Times count from the previous frame, now_ - dt_. At now 10.0 with dt 0.1, a delay of 0.5 and
    // 2 seconds, the name shows from 10.4 to 12.4.
    name_ = {std::move(name), area, now_ - dt_ + delay, now_ - dt_ + delay + seconds};
}

void Presentation::add(const GameObject& o, Kind kind, double seconds, double delay, Vec2 from,
                       const Sprite& sprite) {
    // A length of zero or less is refused here because progress() divides by it.
    if (!enabled_ || seconds <= 0) return;
    // A new motion of the same kind takes the old one's place and comes
    // after the object's other motions, as a later look wins. There is at
    // most one of a kind for an object; where it is already the object's
    // last, it is refilled in place and its sprite's string reused. One scan
    // from the back finds both the object's last motion and that one.
    const double start = now_ - dt_ + delay;
    bool last = true;
    for (auto it = tweens_.end(); it != tweens_.begin();) {
        --it;
        if (it->object != &o) continue;
        if (it->kind == kind) {
            // Refilling in place is right only while no other motion of this object comes later;
            // otherwise the old one is erased and the new one goes to the end.
            if (last) {
                it->start = start;
                it->seconds = seconds;
                it->from = from;
                it->sprite = sprite;
                return;
            }
            tweens_.erase(it);
            break;
        }
        last = false;
    }
    tweens_.push_back({&o, kind, start, seconds, from, sprite});
}

double Presentation::progress(const Tween& t) const {
    return std::clamp((now_ - t.start) / t.seconds, 0.0, 1.0);
}

bool Presentation::running(const Tween& t) const {
    // A motion still waiting for its delay counts as running, so it is neither erased nor left out
    // of look().
    return now_ < t.start + t.seconds;
}

void Presentation::slide(const GameObject& o, Vec2 from, double seconds, double delay,
                         const Sprite& under) {
    if (from.x == 0 && from.y == 0) return;
    add(o, Kind::slide, seconds, delay, from, under);
}

void Presentation::shake(const GameObject& o) {
    add(o, Kind::shake, kShake, 0);
}

void Presentation::flip(const GameObject& o, const Sprite& old_face, double delay) {
    add(o, Kind::flip, kFlip, delay, {}, old_face);
}

void Presentation::fade(const GameObject& o, const Sprite& old, double seconds, double delay) {
    if (old.empty()) return;
    add(o, Kind::fade, seconds, delay, {}, old);
}

void Presentation::pop(const GameObject& o, double delay) {
    // The motion lasts as long as the glow; look() fits the jump in size into the first kPop
    // seconds of it.
    add(o, Kind::pop, kGlow, delay);
}

void Presentation::pulse(const GameObject& o, double seconds) {
    stop_pulses();
    add(o, Kind::pulse, seconds, 0);
}

void Presentation::stop_pulses() {
    std::erase_if(tweens_, [](const Tween& t) { return t.kind == Kind::pulse; });
}

void Presentation::celebrate(const Rect& area, std::string title, std::string subtitle,
                             double delay) {
    if (!enabled_) return;
    celebration_ = {};
    celebration_.on = true;
    celebration_.start = now_ - dt_ + delay;
    celebration_.area = area;
    celebration_.title = std::move(title);
    celebration_.subtitle = std::move(subtitle);
    // Our own generator: the game's random source must not be touched.
    auto next = [this] {
        // The top 24 bits of the seed divided by 2 to the 24th give a float from 0 up to but not
        // including 1. The seed carries on, so the next celebration scatters differently.
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    };
    static constexpr Color kConfetti[] = {{255, 87, 127, 255}, {255, 193, 7, 255},
                                          {76, 175, 80, 255},  {33, 150, 243, 255},
                                          {156, 39, 176, 255}, {255, 112, 67, 255}};
    Vec2 centre{area.x + area.width / 2, area.y + area.height * 0.55f};
    for (int i = 0; i < kParticles; ++i) {
        Particle p;
        bool star = i % 3 == 0;
        // The angle runs from 1.08 to 1.92 pi, where the sine is negative: y grows downwards, so
        // every particle starts upwards.
        double angle = std::numbers::pi * (1.08 + 0.84 * next());  // upwards, to both sides
        float speed = 900 + 1000 * next();
        p.at = {centre.x + (next() - 0.5f) * area.width * 0.3f, centre.y};
        p.velocity = {static_cast<float>(std::cos(angle)) * speed,
                      static_cast<float>(std::sin(angle)) * speed};
        p.star = star;
        // Every third particle is a star, and the stars take the sizes 64, 88 and 112 in turn: i =
        // 0, 3 and 6 give one of each.
        p.size = star ? 64.0f + 24.0f * static_cast<float>((i / 3) % 3) : 30;
        p.color = kConfetti[i % std::size(kConfetti)];
        p.delay = 0.3f * next();
        celebration_.particles.push_back(p);
    }
}

void Presentation::stop_celebration() {
    celebration_ = {};
    name_ = {};
}

void Presentation::finish() {
    std::erase_if(tweens_, [](const Tween& t) { return t.kind != Kind::pulse; });
}

void Presentation::clear() {
    tweens_.clear();
    celebration_ = {};
    name_ = {};
}

bool Presentation::busy() const {
    // The running test is still needed after begin_frame's clearing: a motion shorter than dt_ is
    // over as soon as it is added.
    return celebrating() || std::any_of(tweens_.begin(), tweens_.end(),
                                        [this](const Tween& t) { return running(t); });
}

bool Presentation::celebrating() const {
    return celebration_.on && now_ - celebration_.start <= kCelebration;
}

Look Presentation::look(const GameObject& o, float scale) const {
    // Motions combine: offsets add up, scales multiply, the stronger glow is kept, and for the
    // sprite pointers the later motion wins. Those pointers lead into tweens_, so a Look holds
    // only until that list changes.
    Look look;
    for (const Tween& t : tweens_) {
        if (t.object != &o || !running(t)) continue;
        const double p = progress(t);
        const bool started = now_ >= t.start;
        switch (t.kind) {
            case Kind::slide: {
                // Waiting to start, the piece is still where it came from.
                const double left = 1 - ease_out(p);
                // With from.x = -100, half the time gone and a scale of 2, 0.125 of the way is
                // left: -12.5 units, or -25 pixels.
                look.offset.x += std::round(static_cast<float>(t.from.x * left) * scale);
                look.offset.y += std::round(static_cast<float>(t.from.y * left) * scale);
                look.lifted = true;
                if (!t.sprite.empty()) look.under = &t.sprite;
                break;
            }
            case Kind::shake: {
                // Three full swings that die away, each reaching at most 0.07 of the object's
                // width.
                const double swing = std::sin(2 * std::numbers::pi * 3 * p) * (1 - p);
                look.offset.x += std::round(static_cast<float>(swing * 0.07) * o.size.x * scale);
                break;
            }
            case Kind::flip: {
                // Narrowing to nothing with the old face, widening with the new.
                look.scale_x *= steps(std::abs(1 - 2 * ease_in_out(p)), 1.0 / 6);
                // The sprite changes at p = 0.5, exactly where the width is zero, so the swap is
                // not seen.
                if (p < 0.5) look.sprite = &t.sprite;
                break;
            }
            case Kind::fade:
                // Before its start the old sprite stands in for the object's own, so the new one
                // does not show early. After it the old one lies on top and thins out.
                if (!started) {
                    look.sprite = &t.sprite;
                } else {
                    look.fading = &t.sprite;
                    look.fading_alpha = steps(1 - p, 1.0 / 16);
                }
                break;
            case Kind::pop: {
                if (!started) break;
                // p * kGlow is the seconds gone by. Once kPop has passed, jump stays at 1, where
                // the sine is zero, and only the glow goes on.
                const double jump = std::min(1.0, p * kGlow / kPop);
                const float grow = steps(0.14 * std::sin(std::numbers::pi * jump), 0.035);
                look.scale_x *= 1 + grow;
                look.scale_y *= 1 + grow;
                look.glow = std::max(look.glow, steps(1 - p, 1.0 / 8));
                break;
            }
            case Kind::pulse: {
                // The absolute value turns 1.5 cycles a second into three beats a second. Measured
                // in seconds rather than progress, the rate does not depend on the pulse's length.
                const double beat =
                    std::abs(std::sin(2 * std::numbers::pi * 1.5 * (now_ - t.start)));
                const float grow = steps(0.1 * beat, 0.025);
                look.scale_x *= 1 + grow;
                look.scale_y *= 1 + grow;
                break;
            }
        }
    }
    return look;
}

void Presentation::draw_celebration(DrawList& out, const Camera& camera) const {
    if (!name_.text.empty() && now_ >= name_.start) {
        const Rect& a = name_.area;
        Rect pill = camera.world_rect_to_screen(
            {a.x + a.width * 0.1f, a.y + a.height - 24 - 170, a.width * 0.8f, 170});
        out.box(pill, {255, 255, 255, 240}, pill.height * 0.5f);
        out.frame(pill, {122, 60, 196, 255}, std::max(2.0f, 6 * camera.scale()),
                  pill.height * 0.5f);
        Rect text{pill.x + pill.height * 0.3f, pill.y, pill.width - pill.height * 0.6f,
                  pill.height};
        out.text(text, name_.text, 80 * camera.scale(), {58, 46, 92, 255});
    }
    if (!celebrating()) return;
    const float t = static_cast<float>(now_ - celebration_.start);
    if (t < 0) return;
    const float s = camera.scale();
    const float fade_from = static_cast<float>(kCelebration) - 0.6f;
    for (const Particle& p : celebration_.particles) {
        const float age = t - p.delay;
        if (age < 0) continue;
        // Position comes straight from the age, whatever the frame rate. Thrown up at 1200 units a
        // second, a piece is at -600 + 300 = 300 units above its start after half a second.
        Vec2 w{p.at.x + p.velocity.x * age, p.at.y + p.velocity.y * age + kGravity * age * age / 2};
        Vec2 at = camera.world_to_screen(w);
        const float size = std::round(p.size * s);
        Rect r{std::round(at.x - size / 2), std::round(at.y - size / 2), size,
               p.star ? size : std::round(size * 1.5f)};
        if (r.y > static_cast<float>(out.height) || r.x + r.width < 0 ||
            r.x > static_cast<float>(out.width))
            continue;
        if (p.star) {
            out.sprite(r, Sprite{kStar});
        } else {
            Color c = p.color;
            // Confetti thins out over the last 0.6 seconds: at t = 2.3 half is left, which gives
            // an alpha of 127. Stars are drawn without fading.
            if (t > fade_from)
                c.a = static_cast<std::uint8_t>(
                    255 *
                    steps(std::max(0.0f, (static_cast<float>(kCelebration) - t) / 0.6f), 1.0 / 8));
            // Tumbling: the piece turns edge on and back as it falls.
            r.width = std::max(
                1.0f,
                std::round(r.width * steps(std::abs(std::cos(age * 9 + p.delay * 20)), 0.25)));
            out.box(r, c, size * 0.2f);
        }
    }
    // With no words given, the particles play without a banner.
    if (celebration_.title.empty() && celebration_.subtitle.empty()) return;
    // The banner inside the top of the board: clear of the title, the move
    // count and the buttons above the board, and of the dialog below it.
    const Rect& a = celebration_.area;
    Rect banner =
        camera.world_rect_to_screen({a.x + a.width * 0.08f, a.y + 24, a.width * 0.84f, 230});
    out.box(banner, {255, 255, 255, 235}, banner.height * 0.3f);
    out.frame(banner, {255, 120, 160, 255}, std::max(2.0f, 8 * s), banner.height * 0.3f);
    Rect title{banner.x, banner.y + banner.height * 0.06f, banner.width, banner.height * 0.54f};
    out.text(title, celebration_.title, 92 * s, {122, 60, 196, 255});
    Rect sub{banner.x, banner.y + banner.height * 0.56f, banner.width, banner.height * 0.38f};
    out.text(sub, celebration_.subtitle, 60 * s, {230, 80, 120, 255});
}

}  // namespace pr
