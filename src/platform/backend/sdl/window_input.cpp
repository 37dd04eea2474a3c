/*
 * Collects SDL events between frames and hands them out as one input record per frame. Mouse and
 * touch both become press and release edges at output pixel positions, with one source holding the
 * pointer at a time. Edges and keys wait in bounded queues and leave one per frame, while typed
 * digits, escape and focus changes are handed over whole and reset. The sizes must be set before
 * events are handled, since positions are converted on arrival.
 */
#include "platform/backend/sdl/window_input.hpp"

#include <algorithm>
#include <utility>

namespace pr::sdl {

void WindowInput::set_sizes(int window_w, int window_h, int output_w, int output_h) {
    // At least 1, because from_window divides by the window size.
    window_w_ = std::max(1, window_w);
    window_h_ = std::max(1, window_h);
    output_w_ = std::max(1, output_w);
    output_h_ = std::max(1, output_h);
}

// Scales window units to output pixels: with a window 540 wide and an output of 1080, x 100
// becomes 200.
Vec2 WindowInput::from_window(float x, float y) const {
    return {x * static_cast<float>(output_w_) / static_cast<float>(window_w_),
            y * static_cast<float>(output_h_) / static_cast<float>(window_h_)};
}

void WindowInput::push(Edge edge) {
    edges_.push_back(edge);
    // Edges alternate, so dropping the oldest two keeps the order of press
    // and release and leaves the newest input, where the finger is now.
    while (edges_.size() > kMaxQueuedEdges) {
        edges_.pop_front();
        edges_.pop_front();
    }
}

// A press while already down is ignored, as is a release while up. This keeps the edges
// alternating, which push relies on when it drops a pair.
void WindowInput::press(Vec2 at) {
    if (down_) return;
    down_ = true;
    push({true, at, frames_});
}

void WindowInput::release(Vec2 at) {
    if (!down_) return;
    down_ = false;
    push({false, at, frames_});
}

namespace {

unsigned key_bit(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
        case SDLK_a:
            return static_cast<unsigned>(Key::left);
        case SDLK_RIGHT:
        case SDLK_d:
            return static_cast<unsigned>(Key::right);
        case SDLK_UP:
        case SDLK_w:
            return static_cast<unsigned>(Key::up);
        case SDLK_DOWN:
        case SDLK_s:
            return static_cast<unsigned>(Key::down);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return static_cast<unsigned>(Key::enter);
        case SDLK_SPACE:
            return static_cast<unsigned>(Key::space);
        case SDLK_TAB:
            return static_cast<unsigned>(Key::tab);
        default:
            return 0;
    }
}

}  // namespace

// Returns true when the window should close; everything else is stored for next().
bool WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                visible_ = false;
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                visible_ = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus_ = 1;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focus_ = -1;
                // The release may never come to an unfocused window.
                if (down_) release(pointer_);
                finger_.reset();
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0 &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                escape_ = true;
            } else if (unsigned bit = key_bit(e.key.keysym.sym); bit != 0) {
                // Held keys repeat for the arrows only, as a moving piece would.
                bool arrow = bit <= static_cast<unsigned>(Key::down);
                // When the queue is full the new key is dropped, unlike the edges, where the
                // oldest go.
                if ((e.key.repeat == 0 || arrow) && keys_.size() < kMaxQueuedKeys) {
                    keys_.push_back(bit);
                }
            }
            // Digits are gathered apart from the key bits, and repeats are left out so that a held
            // digit counts once.
            if (e.key.repeat == 0) {
                SDL_Keycode k = e.key.keysym.sym;
                if (k >= SDLK_0 && k <= SDLK_9) typed_ += static_cast<char>('0' + (k - SDLK_0));
                if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
                    typed_ += static_cast<char>('1' + (k - SDLK_KP_1));
                // SDL numbers keypad 0 after 9, so it falls outside the range above.
                if (k == SDLK_KP_0) typed_ += '0';
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event under this id; taking it would count
            // the touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (finger_) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                press(from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            } else {
                release(
                    from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_) {
                pointer_ =
                    from_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touch positions run from 0 to 1 across the window, so 0.5 on an output 1080 wide is
            // 540.
            Vec2 at{e.tfinger.x * static_cast<float>(output_w_),
                    e.tfinger.y * static_cast<float>(output_h_)};
            if (e.type == SDL_FINGERDOWN) {
                // The first finger holds the pointer until it lifts. Others are ignored, as is a
                // finger that lands while the mouse button is down.
                if (finger_ || down_) break;
                finger_ = e.tfinger.fingerId;
                press(at);
            } else if (finger_ && *finger_ == e.tfinger.fingerId) {
                pointer_ = at;
                if (e.type == SDL_FINGERUP) {
                    release(at);
                    finger_.reset();
                }
            }
            break;
        }
        default:
            break;
    }
    return false;
}

// Gives out at most one edge a frame, so a quick tap whose press and release arrive together is
// seen as a press in one frame and a release in the next.
FrameInput WindowInput::next() {
    FrameInput in;
    in.width = output_w_;
    in.height = output_h_;
    if (!edges_.empty()) {
        Edge edge = edges_.front();
        edges_.pop_front();
        (edge.down ? in.pointer_pressed : in.pointer_released) = true;
        // The frame sees the pointer where the edge happened, even if it has moved since.
        pointer_ = edge.at;
        // An edge that waited behind others is older than this frame.
        in.pointer_press_age = edge.down ? static_cast<int>(frames_ - edge.received) : 0;
    }
    // Counted after the age is taken: a press handed out by the first call after it arrived has
    // age 0, and one that waited behind a single edge has age 1.
    ++frames_;
    in.typed = std::exchange(typed_, {});
    in.pointer = pointer_;
    in.escape = std::exchange(escape_, false);
    // One key a frame, so two quick presses of the same key stay two.
    if (!keys_.empty()) {
        in.keys = keys_.front();
        keys_.pop_front();
    }
    in.focus = focus_;
    // A change is reported once. If focus changed twice since the last frame, only the later
    // change is seen.
    focus_ = 0;
    return in;
}

}  // namespace pr::sdl
