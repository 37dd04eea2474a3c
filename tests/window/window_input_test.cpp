/*
 * Feeds hand-made SDL events to WindowInput::handle and checks the FrameInput that each call of
 * next() returns. Events gather between frames, and next() hands out at most one pointer edge a
 * frame, so a tap that arrives whole takes two calls to be seen. Focus changes, backs and typed
 * digits are reported once and are gone from the following frame. Visibility and the wish to quit
 * do not wait for a frame: the first shows in visible(), the second in what handle() returns.
 */
#include "platform/backend/sdl/window_input.hpp"

#include <gtest/gtest.h>

namespace pr::sdl {
namespace {

// Positions are in window points, as SDL reports them for the mouse. Passing SDL_TOUCH_MOUSEID as
// which makes the event look like one SDL derived from a touch.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the points of the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

class WindowInputTest : public ::testing::Test {
  protected:
    // A window of 540x960 points drawn at twice that many pixels.
    void SetUp() override { input_.set_sizes(540, 960, 1080, 1920); }
    // With these sizes a mouse position is doubled on its way to a frame, and a finger's fraction
    // is multiplied by 1080 across and 1920 down.
    WindowInput input_;
};

TEST_F(WindowInputTest, MouseClickIsInOutputPixelsAndPressAndReleaseTakeTwoFrames) {
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    // Both edges are handled before the first frame is taken, so the release has to wait for the
    // second.
    input_.handle(mouse(SDL_MOUSEBUTTONUP, 100, 200));
    FrameInput a = input_.next();
    FrameInput b = input_.next();
    FrameInput c = input_.next();
    EXPECT_TRUE(a.pointer_pressed);
    EXPECT_FALSE(a.pointer_released);
    EXPECT_FLOAT_EQ(a.pointer.x, 200);
    EXPECT_FLOAT_EQ(a.pointer.y, 400);
    EXPECT_EQ(a.width, 1080);
    EXPECT_EQ(a.height, 1920);
    EXPECT_TRUE(b.pointer_released);
    EXPECT_FALSE(b.pointer_pressed);
    EXPECT_FALSE(c.pointer_pressed || c.pointer_released);
    // The position outlasts the tap: a frame without an edge still reports the last place.
    EXPECT_FLOAT_EQ(c.pointer.x, 200);
}

// A mash faster than the frames is answered by the last tap, where the
// finger is now, and not replayed an edge a frame for seconds after.
TEST_F(WindowInputTest, ABurstOfTapsInOneFrameIsAnsweredByItsLastTapOnly) {
    // The last tap is at (299, 598) points, which is (598, 1196) in pixels.
    for (int i = 0; i < 300; ++i) {
        input_.handle(mouse(SDL_MOUSEBUTTONDOWN, i, 2 * i));
        input_.handle(mouse(SDL_MOUSEBUTTONUP, i, 2 * i));
    }
    FrameInput press = input_.next();
    FrameInput release = input_.next();
    EXPECT_TRUE(press.pointer_pressed && !press.pointer_released);
    EXPECT_FLOAT_EQ(press.pointer.x, 2 * 299);
    EXPECT_FLOAT_EQ(press.pointer.y, 4 * 299);
    EXPECT_TRUE(release.pointer_released && !release.pointer_pressed);
    int edges = 0;
    // 300 taps hold 600 edges, so 600 frames would be enough to show every one of them if they had
    // been queued.
    for (int frame = 0; frame < 600; ++frame) {
        FrameInput in = input_.next();
        edges += in.pointer_pressed + in.pointer_released;
    }
    EXPECT_EQ(edges, 0);

    // A burst that ends with the finger down leaves it down, at its place.
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 1, 1));
    input_.handle(mouse(SDL_MOUSEBUTTONUP, 1, 1));
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 5, 6));
    FrameInput held = input_.next();
    EXPECT_TRUE(held.pointer_pressed);
    EXPECT_FLOAT_EQ(held.pointer.x, 10);
    // The last press has no release yet, so none may be made up for it when the burst is cut
    // short.
    EXPECT_FALSE(input_.next().pointer_released);
}

// Taps as fast as the frames can show them are all kept.
TEST_F(WindowInputTest, ATapEveryTwoFramesIsNeverDropped) {
    int presses = 0;
    int releases = 0;
    // Each round adds two edges and takes two frames, so nothing is left over when the next tap
    // comes and no tap is dropped as part of a burst.
    for (int tap = 0; tap < 50; ++tap) {
        input_.handle(mouse(SDL_MOUSEBUTTONDOWN, tap, tap));
        input_.handle(mouse(SDL_MOUSEBUTTONUP, tap, tap));
        for (int frame = 0; frame < 2; ++frame) {
            FrameInput in = input_.next();
            presses += in.pointer_pressed;
            releases += in.pointer_released;
        }
    }
    EXPECT_EQ(presses, 50);
    EXPECT_EQ(releases, 50);
}

TEST_F(WindowInputTest, TouchCountsOnceAndOnlyTheFirstFingerIsThePointer) {
    // Half of 1080 and a quarter of 1920 give the pixel position (540, 480) expected below. The
    // made-up mouse events carry the same place in points, (270, 240).
    input_.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));  // made up by SDL
    input_.handle(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));                    // a second finger
    input_.handle(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    input_.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    input_.handle(mouse(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID));
    FrameInput a = input_.next();
    FrameInput b = input_.next();
    FrameInput c = input_.next();
    EXPECT_TRUE(a.pointer_pressed);
    EXPECT_FLOAT_EQ(a.pointer.x, 540);
    EXPECT_FLOAT_EQ(a.pointer.y, 480);
    EXPECT_TRUE(b.pointer_released);
    // A third frame with an edge would mean that the made-up mouse or the second finger had been
    // counted too.
    EXPECT_FALSE(c.pointer_pressed || c.pointer_released);
}

TEST_F(WindowInputTest, StrayReleasesAndOtherButtonsAreNotTaps) {
    input_.handle(mouse(SDL_MOUSEBUTTONUP, 10, 10));  // pressed outside the window
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    FrameInput a = input_.next();
    EXPECT_FALSE(a.pointer_pressed || a.pointer_released);
}

TEST_F(WindowInputTest, LosingFocusEndsAPressAndIsReportedOnce) {
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    // The button's own release may never reach a window without focus, so the loss itself has to
    // end the press. The press still shows first, in the same frame as the focus change, and the
    // release follows a frame later.
    input_.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    FrameInput a = input_.next();
    FrameInput b = input_.next();
    FrameInput c = input_.next();
    EXPECT_TRUE(a.pointer_pressed);
    EXPECT_EQ(a.focus, -1);
    EXPECT_TRUE(b.pointer_released);
    // Focus is a change and not a state: -1 for lost, 1 for gained, and 0 in frames where nothing
    // happened.
    EXPECT_EQ(b.focus, 0);
    input_.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(input_.next().focus, 1);
    EXPECT_FALSE(c.pointer_pressed);
}

// Backs between two frames are one back (as a mash of taps is one tap): the
// second must not act on the screen the first opens.
TEST_F(WindowInputTest, EscapeAndBackKeysBetweenTwoFramesAreOneBack) {
    input_.handle(key(SDLK_ESCAPE));
    input_.handle(key(SDLK_AC_BACK));
    input_.handle(key(SDLK_ESCAPE));
    // A letter among the backs must neither count as one nor cancel them.
    input_.handle(key(SDLK_a));
    EXPECT_TRUE(input_.next().escape);
    EXPECT_FALSE(input_.next().escape);
    // Once a frame has taken the earlier back, a new press counts again.
    input_.handle(key(SDLK_AC_BACK));
    EXPECT_TRUE(input_.next().escape);
    EXPECT_FALSE(input_.next().escape);
    SDL_Event held = key(SDLK_ESCAPE);
    // The repeats of a held key are not backs, so holding Escape does not leave one screen after
    // another.
    held.key.repeat = 1;
    input_.handle(held);
    EXPECT_FALSE(input_.next().escape);
}

TEST_F(WindowInputTest, MinimisedWindowIsNotVisibleUntilRestored) {
    EXPECT_TRUE(input_.visible());
    input_.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(input_.visible());
    input_.handle(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(input_.visible());
}

TEST_F(WindowInputTest, ClosingTheWindowQuits) {
    // A true result from handle() is the request to quit. Escape gives false, as it is reported
    // through the frame instead.
    EXPECT_TRUE(input_.handle(window(SDL_WINDOWEVENT_CLOSE)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(input_.handle(quit));
    EXPECT_FALSE(input_.handle(key(SDLK_ESCAPE)));
}

}  // namespace
}  // namespace pr::sdl

namespace pr::sdl {
namespace {

TEST_F(WindowInputTest, DigitKeysAreTypedAndAPressThatWaitedKnowsItsAge) {
    input_.handle(key(SDLK_7));
    // Keypad digits are typed like those of the main row, and the letter is left out, so the frame
    // holds "730" in the order of the presses.
    input_.handle(key(SDLK_KP_3));
    input_.handle(key(SDLK_KP_0));
    input_.handle(key(SDLK_a));
    // A release and the next press arrive together: the press waits a frame.
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    FrameInput a = input_.next();
    input_.handle(mouse(SDL_MOUSEBUTTONUP, 10, 10));
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
    // This frame has room for the release only. The press at (20, 20) is left for the next one,
    // where its age of 1 counts the frame it waited.
    FrameInput b = input_.next();
    FrameInput c = input_.next();
    EXPECT_EQ(a.typed, "730");
    EXPECT_EQ(b.typed, "");
    EXPECT_TRUE(a.pointer_pressed);
    EXPECT_EQ(a.pointer_press_age, 0);
    EXPECT_TRUE(b.pointer_released);
    EXPECT_TRUE(c.pointer_pressed);
    EXPECT_EQ(c.pointer_press_age, 1);
}

}  // namespace
}  // namespace pr::sdl

namespace pr::sdl {
namespace {

TEST(WindowKeys, ArrowsAndWasdMoveEnterSpaceTabPressOneKeyAFrame) {
    WindowInput input;
    input.set_sizes(540, 960, 540, 960);
    const std::pair<SDL_Keycode, Key> cases[] = {
        {SDLK_LEFT, Key::left},   {SDLK_a, Key::left},         {SDLK_RIGHT, Key::right},
        {SDLK_d, Key::right},     {SDLK_UP, Key::up},          {SDLK_w, Key::up},
        {SDLK_DOWN, Key::down},   {SDLK_s, Key::down},         {SDLK_RETURN, Key::enter},
        {SDLK_SPACE, Key::space}, {SDLK_KP_ENTER, Key::enter}, {SDLK_TAB, Key::tab},
    };
    // Each key is taken by its own frame before the next is sent. Comparing the whole value also
    // shows that no other key came with it.
    for (const auto& [sym, k] : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        input.handle(e);
        EXPECT_EQ(input.next().keys, static_cast<unsigned>(k)) << sym;
    }
    // Two presses before a frame make two frames; a held Tab does not repeat,
    // a held arrow does; an unknown key brings nothing.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    // The same event handled twice counts as two presses, since repeat is 0 in both.
    input.handle(e);
    input.handle(e);
    e.key.keysym.sym = SDLK_TAB;
    // Stays set for the Down event as well, so Tab and Down are both sent as repeats and only Down
    // may pass.
    e.key.repeat = 1;
    input.handle(e);
    e.key.keysym.sym = SDLK_DOWN;
    input.handle(e);
    e.key.keysym.sym = SDLK_F1;
    e.key.repeat = 0;
    input.handle(e);
    // Of the five events three are left, Left, Left and Down, one to a frame, and the fourth frame
    // is empty.
    EXPECT_EQ(input.next().keys, static_cast<unsigned>(Key::left));
    EXPECT_EQ(input.next().keys, static_cast<unsigned>(Key::left));
    EXPECT_EQ(input.next().keys, static_cast<unsigned>(Key::down));
    EXPECT_EQ(input.next().keys, 0u);
}

}  // namespace
}  // namespace pr::sdl
