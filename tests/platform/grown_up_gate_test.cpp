#include "platform/packages/grown_up_gate.hpp"

#include <gtest/gtest.h>

#include <array>

#include "platform/engine.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

using testing::Frames;
using testing::RecordingHost;
using testing::TextSceneLoader;

constexpr const char* kUrl = "https://example.org/app?id=1";

struct GateTest : ::testing::Test {
    scene::Registry registry;
    TextSceneLoader loader{registry};
    RecordingHost host;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frames> frames;

    GateTest() {
        loader.scenes = {{0, R"({"version": 1, "objects": []})"}};
        engine = std::make_unique<Engine>(host, loader, 11);
        frames = std::make_unique<Frames>(Frames{*engine});
        frames->run();
    }
    GrownUpGate& gate() { return engine->gate(); }
    // The centre of the key that carries digit d.
    Vec2 key_of(int d) {
        for (int i = 0; i < 10; ++i) {
            if (gate().key_digit(i) == d) {
                Rect r = GrownUpGate::key_rect(i, frames->width, frames->height);
                return {r.x + r.width / 2, r.y + r.height / 2};
            }
        }
        throw std::runtime_error("no key");
    }
    void tap_digits(const std::string& digits) {
        for (char c : digits) frames->tap(key_of(c - '0'));
    }
    // A wrong answer of the right length.
    std::string wrong() {
        std::string w = gate().answer();
        w.back() = static_cast<char>('0' + (w.back() - '0' + 1) % 10);
        return w;
    }
    void ask() {
        engine->open_url(kUrl);
        frames->run(2);  // on screen, and the input of the frame after it is past
    }
};

TEST_F(GateTest, TheNumberInWordsTypedOnTheKeysOpensTheAddressAndNothingElseDoes) {
    ask();
    ASSERT_TRUE(gate().asking());
    EXPECT_EQ(gate().answer().size(), 4u);
    // The question names each digit in words, never as a figure.
    for (char c : gate().question()) EXPECT_FALSE(c >= '0' && c <= '9') << gate().question();
    EXPECT_TRUE(host.of("url").empty());
    frames->run(600);  // ten seconds with the gate up: it opens nothing by itself
    EXPECT_TRUE(host.of("url").empty());
    tap_digits(gate().answer().substr(0, 3));
    EXPECT_EQ(gate().typed(), gate().answer().substr(0, 3));
    EXPECT_TRUE(host.of("url").empty());
    tap_digits(gate().answer().substr(3));
    EXPECT_FALSE(gate().open());
    EXPECT_EQ(host.of("gate"),
              (std::vector<std::string>{std::string("shown for ") + kUrl, "passed"}));
    EXPECT_EQ(host.of("url"), std::vector<std::string>{kUrl});
}

TEST_F(GateTest, AWrongAnswerLocksItForThirtySecondsThatNoTryShortens) {
    ask();
    tap_digits(wrong());
    EXPECT_FALSE(gate().open());
    EXPECT_EQ(host.of("gate").back(), "wrong answer");
    EXPECT_TRUE(host.of("url").empty());
    EXPECT_NEAR(gate().lock_left(), 30.0 - 1 / 60.0, 1e-9);  // counted from that frame

    // Asked again at once: the countdown shows, with no keys to press.
    frames->run(60);
    ask();
    EXPECT_TRUE(gate().open());
    EXPECT_FALSE(gate().asking());
    EXPECT_TRUE(host.of("gate").back().starts_with("locked for ")) << host.of("gate").back();
    std::vector<Overlay::Target> shown;
    gate().targets(shown, 1080, 1920);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "gate/close");
    // Taps where the keys were, typed digits and new requests change nothing.
    for (int i = 0; i < 10; ++i) {
        Rect k = GrownUpGate::key_rect(i, 1080, 1920);
        frames->tap({k.x + k.width / 2, k.y + k.height / 2});
    }
    frames->type("0123456789");
    engine->open_url(kUrl);
    EXPECT_FALSE(gate().asking());
    double left = gate().lock_left();
    EXPECT_NEAR(left, 30.0 - (60 + 2 + 20 + 2) / 60.0, 1e-6);

    // When the countdown ends with the card up, a fresh question comes up.
    frames->run(static_cast<int>(left * 60) + 1);
    EXPECT_TRUE(gate().asking());
    EXPECT_EQ(host.of("gate").back(), std::string("shown for ") + kUrl);
    ASSERT_TRUE(frames->pass_gate());
    EXPECT_EQ(host.of("url"), std::vector<std::string>{kUrl});
}

// The lock counts the wall clock, not game time (capped a frame at a time):
// a page back from the background, or a window after a stall, shows what is
// left of the thirty seconds.
TEST_F(GateTest, TheLockCountsRealTimeNotGameTime) {
    const struct {
        double elapsed;  // of the one frame after the wrong answer
        double left;
    } cases[] = {
        {-1, 30.0 - 2 / 60.0}, {0.1, 30.0 - 1 / 60.0 - 0.1}, {25, 5.0 - 1 / 60.0}, {40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        ask();
        tap_digits(wrong());
        ASSERT_TRUE(gate().locked());
        FrameInput in = frames->frame();
        in.elapsed = c.elapsed;
        engine->step(in);
        EXPECT_NEAR(gate().lock_left(), c.left, 1e-6);
        frames->run(30 * 60 + 1);
        ASSERT_FALSE(gate().locked());
    }
}

TEST_F(GateTest, OnlyPressesThatBeginOnceTheGateIsOnScreenCount) {
    engine->open_url(kUrl);
    std::string answer = gate().answer();
    // Typed in the frame after the one the gate came up in: the front end
    // may have gathered that input before the gate was drawn.
    frames->type(answer.substr(0, 1));
    EXPECT_EQ(gate().typed(), "");

    // A press that the front end received two frames before it delivered it.
    FrameInput in;
    in.pointer = key_of(answer[0] - '0');
    in.pointer_pressed = true;
    in.pointer_press_age = 2;
    engine->step(in);
    in.pointer_pressed = false;
    in.pointer_press_age = 0;
    in.pointer_released = true;
    engine->step(in);
    EXPECT_EQ(gate().typed(), "");

    frames->tap(key_of(answer[0] - '0'));
    EXPECT_EQ(gate().typed(), answer.substr(0, 1));
    frames->type(answer.substr(1));
    EXPECT_EQ(host.of("url"), std::vector<std::string>{kUrl});
}

TEST_F(GateTest, AFingerHeldFromTheTapThatOpenedItDoesNotAnswer) {
    FrameInput in;
    in.pointer = {540, 1500};
    in.pointer_pressed = true;
    engine->step(in);
    engine->open_url(kUrl);
    in.pointer_pressed = false;
    frames->run(5);
    in.pointer = key_of(gate().answer()[0] - '0');
    in.pointer_released = true;
    engine->step(in);
    EXPECT_EQ(gate().typed(), "");
    EXPECT_TRUE(gate().asking());
}

TEST_F(GateTest, BackEscapeAndTheCloseControlCloseItWithoutOpeningAnything) {
    for (int way = 0; way < 2; ++way) {
        ask();
        if (way == 0) {
            frames->key_escape();
        } else {
            Rect x = GrownUpGate::close_rect(1080, 1920);
            frames->tap({x.x + x.width / 2, x.y + x.height / 2});
        }
        EXPECT_FALSE(gate().open()) << way;
        EXPECT_EQ(host.of("gate").back(), "closed") << way;
        EXPECT_FALSE(gate().locked()) << way;
    }
    EXPECT_TRUE(host.of("url").empty());
}

// Across many openings the digits to type and the keys' places are spread
// evenly: no key, place or value gives the answer away.
TEST_F(GateTest, TheKeypadIsShuffledAndTheAnswerUnbiasedAtEveryOpening) {
    constexpr int kOpenings = 4000;
    std::array<std::array<int, 10>, 10> digit_at{};  // [place][digit]
    std::array<int, 10> first_place{};               // place of the answer's first digit
    std::array<int, 10> first_digit{};
    for (int n = 0; n < kOpenings; ++n) {
        engine->open_url(kUrl);
        for (int i = 0; i < 10; ++i) {
            ++digit_at[static_cast<std::size_t>(i)][static_cast<std::size_t>(gate().key_digit(i))];
            if (gate().key_digit(i) == gate().answer()[0] - '0')
                ++first_place[static_cast<std::size_t>(i)];
        }
        ++first_digit[static_cast<std::size_t>(gate().answer()[0] - '0')];
        gate().back();
    }
    // Expected 400 each; 300 is more than five standard deviations below.
    for (int i = 0; i < 10; ++i) {
        EXPECT_GT(first_place[static_cast<std::size_t>(i)], 300) << "place " << i;
        EXPECT_GT(first_digit[static_cast<std::size_t>(i)], 300) << "digit " << i;
        for (int d = 0; d < 10; ++d)
            EXPECT_GT(digit_at[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)], 300)
                << "digit " << d << " at place " << i;
    }
}

}  // namespace
}  // namespace pr
