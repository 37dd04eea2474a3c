#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sprite.hpp"
#include "platform/types.hpp"

namespace pr {

class GameObject;
class Camera;
struct DrawList;

// The effect sounds of the pack (sounds/effects/ in the asset manifest).
namespace effects {
inline constexpr const char* kSlide = "sounds/effects/slide.wav";
inline constexpr const char* kBlocked = "sounds/effects/blocked.wav";
inline constexpr const char* kFlip = "sounds/effects/flip.wav";
inline constexpr const char* kMatch = "sounds/effects/match.wav";
inline constexpr const char* kMiss = "sounds/effects/miss.wav";
inline constexpr const char* kWin = "sounds/effects/win.wav";
// A soft tick: a tab, a picture or a back arrow was pressed.
inline constexpr const char* kTap = "sounds/effects/tap.wav";
}  // namespace effects

// How one object is drawn in this frame beyond what its own state says: a
// motion between its old look and its new one. The scale is about the
// object's centre; the offset is in whole screen pixels.
struct Look {
    Vec2 offset;
    float scale_x = 1;
    float scale_y = 1;
    const Sprite* sprite = nullptr;  // drawn in place of the object's own
    const Sprite* fading = nullptr;  // drawn over it, at fading_alpha
    float fading_alpha = 0;
    const Sprite* under = nullptr;  // drawn at the object's own place, beneath it
    bool lifted = false;            // drawn after the rest of the scene
    float glow = 0;                 // 0 to 1: a warm halo behind it
};

// Motion and celebrations over the scene. A motion is started by a state
// change and drawn from game time; nothing here is read by the game, so the
// state, the log and the colliders are the same with or without it.
class Presentation {
  public:
    static constexpr double kSlide = 0.14;
    static constexpr double kShake = 0.28;
    static constexpr double kShuffle = 0.55;
    static constexpr double kFlip = 0.18;
    static constexpr double kFade = 0.25;
    static constexpr double kPop = 0.32;
    static constexpr double kGlow = 0.9;
    static constexpr double kCelebration = 2.6;

    // Off: nothing starts and every look is plain.
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }

    // Game time of the frame being made; motions started in it are drawn
    // one frame in, so that a tap is answered in the frame it is read.
    void begin_frame(double now, double dt);

    // The object is drawn moving from `from` (world units, relative to its
    // place) to its place; `under`, if any, stays at its place beneath it.
    void slide(const GameObject& o, Vec2 from, double seconds, double delay = 0,
               const Sprite& under = {});
    // A small shake from side to side: "that one cannot move".
    void shake(const GameObject& o);
    // A turn about the vertical axis from `old_face` to the object's sprite.
    void flip(const GameObject& o, const Sprite& old_face, double delay = 0);
    // The object's sprite comes up through `old` over `seconds`.
    void fade(const GameObject& o, const Sprite& old, double seconds = kFade, double delay = 0);
    // A small jump in size and a glow that fades: "well found".
    void pop(const GameObject& o, double delay = 0);
    // Beats while a sound plays; one pulsing object at a time.
    void pulse(const GameObject& o, double seconds);
    void stop_pulses();
    // Stars and confetti over `area` (world units) with a caption banner.
    void celebrate(const Rect& area, std::string title, std::string subtitle, double delay = 0);
    void stop_celebration();
    // A picture's name in a pill at the foot of `area` (world units), from
    // `delay` on for `seconds`: a found pair, a solved puzzle. Shown with
    // motion off as well: it is a word to learn, not a motion.
    void show_name(const Rect& area, std::string name, double delay = 0, double seconds = kName);
    static constexpr double kName = 2.0;

    // Every motion to its end at once (a tap came); pulses and the
    // celebration play on.
    void finish();
    // The scene ends: its objects go.
    void clear();
    // A motion, pulse or celebration is still on screen.
    bool busy() const;
    bool celebrating() const;

    // `scale`: screen pixels per world unit.
    Look look(const GameObject& o, float scale) const;
    // The celebration and the name shown, drawn over the scene and under
    // the dialog windows.
    void draw_celebration(DrawList& out, const Camera& camera) const;

  private:
    enum class Kind { slide, shake, flip, fade, pop, pulse };
    struct Tween {
        const GameObject* object;
        Kind kind;
        double start;
        double seconds;
        Vec2 from;
        Sprite sprite;
    };
    struct Particle {
        Vec2 at;        // world, at the start
        Vec2 velocity;  // world units a second
        float size;
        Color color;
        bool star;
        float delay;
    };
    struct Celebration {
        bool on = false;
        double start = 0;
        Rect area;
        std::string title;
        std::string subtitle;
        std::vector<Particle> particles;
    };

    void add(const GameObject& o, Kind kind, double seconds, double delay, Vec2 from = {},
             const Sprite& sprite = {});
    // 0 before the tween's start, 1 at its end and after.
    double progress(const Tween& t) const;
    bool running(const Tween& t) const;

    bool enabled_ = true;
    double now_ = 0;
    double dt_ = 0;
    std::vector<Tween> tweens_;
    Celebration celebration_;
    struct Name {
        std::string text;
        Rect area;
        double start = 0;
        double end = 0;
    };
    Name name_;
    std::uint32_t seed_ = 0x2545f491u;
};

}  // namespace pr
