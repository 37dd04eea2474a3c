#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/host.hpp"

namespace pr::sdl {

// Turns SDL's events into one FrameInput per frame. The primary pointer is
// the left mouse button or the first finger down; the mouse events SDL
// makes up from touches are dropped, so that a touch counts once. A press
// and its release never share a frame (the engine reads "pressed this
// frame" and "released this frame" as separate moments): a quick tap inside
// one slow frame is spread over two. Only that much is kept: a burst of
// taps faster than the frames (a child's mash) is answered by its last tap,
// not replayed one edge a frame long after the hand has stopped.
class WindowInput {
  public:
    // window_w/h: the window in SDL's window coordinates (the mouse's);
    // output_w/h: the renderer's output in pixels (what is drawn).
    void set_sizes(int window_w, int window_h, int output_w, int output_h);

    // Returns true for a request to close the window.
    bool handle(const SDL_Event& e);

    // The next frame's input; dt is filled in by the caller.
    FrameInput next();

    // False while the window is minimised or hidden: nothing to draw.
    bool visible() const { return visible_; }

  private:
    struct Edge {
        bool down;
        Vec2 at;
        std::uint64_t received;  // frames delivered when it came in
    };
    // A press and its release: the most a frame's events leave queued.
    static constexpr std::size_t kMaxQueuedEdges = 2;

    Vec2 from_window(float x, float y) const;
    void push(Edge edge);
    void press(Vec2 at);
    void release(Vec2 at);

    int window_w_ = 1;
    int window_h_ = 1;
    int output_w_ = 1;
    int output_h_ = 1;
    std::deque<Edge> edges_;
    Vec2 pointer_;
    bool down_ = false;                   // as queued, not as delivered
    std::optional<SDL_FingerID> finger_;  // the finger that is the pointer
    // Presses of back between two frames are one back, as a burst of taps is
    // one tap: a second one must not act on the screen the first one opens.
    bool escape_ = false;
    std::string typed_;
    std::uint64_t frames_ = 0;  // FrameInputs handed out
    // One key a frame, so that two quick presses make two moves.
    static constexpr std::size_t kMaxQueuedKeys = 4;
    std::deque<unsigned> keys_;
    int focus_ = 0;
    bool visible_ = true;
};

}  // namespace pr::sdl
