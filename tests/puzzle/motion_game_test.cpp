// The games with their motion and effect sounds against the same games
// without them: every frame's log lines, sprites, colliders and captions are
// the same, and a tap during a motion acts at once and ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/line_host.hpp"
#include "puzzle/solver.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

const char* pack_dir() {
    const char* env = std::getenv("PLAYROOM_ASSETS");
    return env != nullptr && *env != '\0' ? env : PLAYROOM_PACK_DIR;
}

const char* const kEffects = "sound: sounds/effects/";

// The real app on the pack, one scene opened from the splash, stepped a
// frame at a time; `trace` keeps what each frame printed and left behind.
struct Game {
    explicit Game(bool motion) {
        engine->presentation().set_enabled(motion);
        driver.run_line("frames 1");
    }
    void open(int scene) {
        engine->load_scene(scene);
        step(4);
    }
    void act(const std::string& line) { driver.run_line(line); }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            std::size_t from = out.str().size();
            driver.run_line("frames 1");
            busy_frames += engine->presentation().busy() ? 1 : 0;
            std::istringstream lines(out.str().substr(from));
            std::string frame;
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with(kEffects)) {
                    ++effects;
                    continue;
                }
                frame += line + "\n";
            }
            engine->for_each_object([&](GameObject& o) {
                frame += o.name();
                if (SpriteRenderer* s = o.find_sprite_renderer()) frame += " " + s->sprite.name();
                if (Collider2D* c = o.find_collider()) frame += c->enabled ? " on" : " off";
                if (ui::Text* t = o.find_text()) frame += " \"" + t->text() + "\"";
                frame += o.active_self() ? "\n" : " hidden\n";
            });
            for (const auto& w : engine->gui().last_windows()) frame += "window " + w.title + "\n";
            trace.push_back(std::move(frame));
        }
    }
    solver::Board board(int n) {
        solver::Board b;
        for (int k = 0; k < n * n; ++k) {
            const Sprite& s =
                engine->find("playing_puzzle/#" + std::to_string(k))->sprite_renderer().sprite;
            b.push_back(s.cell >= 0 ? s.cell : n * n - 1);
        }
        return b;
    }

    App app{pack_dir()};
    std::ostringstream out;
    LineHost host{out};
    std::unique_ptr<Engine> engine = app.make_engine(host, 5);
    ScriptDriver driver{*engine, host, out, 1080, 1920};
    std::vector<std::string> trace;
    int busy_frames = 0;
    int effects = 0;
};

// One whole game, played the same way on both: taps come three frames
// apart, so most land while the last move is still sliding or flipping.
void play_puzzle(Game& g, int scene, const std::string& cls, int n) {
    g.open(scene);
    g.act("click " + cls + ".Randomize");
    g.step(3);
    g.act("click " + cls + ".setpreview");  // the preview, mid-shuffle
    g.step(3);
    g.act("click " + cls + ".setpreview");
    g.step(3);
    g.act("tap-object playing_puzzle/#0");  // cannot move: it shakes
    g.step(3);
    auto plan = solver::reduce_and_solve(g.board(n), n);
    ASSERT_TRUE(plan.has_value());
    for (int cell : plan->taps) {
        g.act("tap-object playing_puzzle/#" + std::to_string(cell));
        g.step(3);
    }
    g.step(12);  // the last piece settles, the celebration starts
    g.act("gui Restart");
    g.step(10);
}

void play_memory(Game& g) {
    g.open(shell::kMemoryScene);
    std::map<std::string, std::vector<int>> faces;
    for (int k = 0; k < 24; ++k) {
        faces[g.engine->find("memos/#" + std::to_string(k))->sprite_renderer().sprite.name()]
            .push_back(k);
    }
    ASSERT_EQ(faces.size(), 12u);
    g.act("click memo.onstartclick");
    g.step(3);  // mid turn-down
    auto card = [&](int k) {
        g.act("tap-object memos/#" + std::to_string(k));
        g.step(2);
    };
    card(faces.begin()->second[0]);
    card(std::next(faces.begin())->second[0]);  // a miss
    card(faces.begin()->second[1]);             // dropped in the pause
    g.step(62);                                 // the pause ends mid-frame; the cards flip back
    for (const auto& [face, cells] : faces) {
        card(cells[0]);
        card(cells[1]);
    }
    g.step(20);
    g.act("gui Restart");
    g.step(10);
}

struct Level {
    const char* name;
    int scene;
    const char* cls;
    int n;
};

class SameGameWithMotion : public ::testing::TestWithParam<Level> {
  protected:
    void SetUp() override {
        reset_selection();
        puzzle_navigation::puzzle_nav = 3;
        memo_navigation::memo = 2;
    }
    void TearDown() override { reset_selection(); }
};

TEST_P(SameGameWithMotion, EveryFrameLogsAndLeavesTheSameState) {
    const Level& level = GetParam();
    Game on(true);
    Game off(false);
    for (Game* g : {&on, &off}) {
        if (level.n > 0)
            play_puzzle(*g, level.scene, level.cls, level.n);
        else
            play_memory(*g);
    }
    ASSERT_EQ(on.trace.size(), off.trace.size());
    for (std::size_t i = 0; i < on.trace.size(); ++i) {
        ASSERT_EQ(on.trace[i], off.trace[i]) << "frame " << i;
    }
    EXPECT_TRUE(std::any_of(on.trace.begin(), on.trace.end(), [](const std::string& frame) {
        return frame.find("window Congratulation") != std::string::npos;
    })) << "the game was not won on the way";
    // Both runs really differ in what they show and play.
    EXPECT_GT(on.busy_frames, static_cast<int>(on.trace.size()) / 3);
    EXPECT_EQ(off.busy_frames, 0);
    EXPECT_GT(on.effects, 10);
    EXPECT_EQ(off.effects, 0);
    EXPECT_EQ(on.driver.errors() + off.driver.errors(), 0) << on.out.str();
}

INSTANTIATE_TEST_SUITE_P(Games, SameGameWithMotion,
                         ::testing::Values(Level{"easy", shell::kEasyScene, "puzzle_easy", 3},
                                           Level{"hard", shell::kHardScene, "hard_puzzle", 4},
                                           Level{"very_hard", shell::kVeryHardScene,
                                                 "Very_hard_puzzle", 5},
                                           Level{"memory", shell::kMemoryScene, "memo", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drawn rectangle of the command showing `sprite`, or none.
std::optional<Rect> drawn_at(const Engine& engine, const Sprite& sprite) {
    DrawList list;
    engine.draw(list);
    for (const DrawCommand& c : list.commands) {
        if (c.kind == DrawCommand::Kind::sprite && c.sprite == sprite) return c.rect;
    }
    return std::nullopt;
}

Rect own_rect(const Engine& engine, const GameObject& o) {
    return engine.main_camera().world_rect_to_screen(o.world_rect());
}

class TapDuringMotion : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_selection();
        memo_navigation::memo = 1;
    }
    void TearDown() override { reset_selection(); }
    // Presses at the object's centre in the next frame and runs that frame.
    void press(Game& g, const std::string& path) {
        g.act("tap-object " + path);
        g.act("frames 1");
    }
};

TEST_F(TapDuringMotion, ASecondMoveMidSlideIsMadeAtOnceAndTheFirstPieceIsHome) {
    Game g(true);
    g.open(shell::kEasyScene);
    g.act("click puzzle_easy.Randomize");
    g.step(45);
    GameObject& seven = *g.engine->find("playing_puzzle/#7");
    GameObject& eight = *g.engine->find("playing_puzzle/#8");
    GameObject& four = *g.engine->find("playing_puzzle/#4");
    const Sprite moved = seven.sprite_renderer().sprite;
    press(g, "playing_puzzle/#7");
    g.act("frames 2");
    ASSERT_EQ(eight.sprite_renderer().sprite, moved);
    ASSERT_NE(drawn_at(*g.engine, moved), own_rect(*g.engine, eight)) << "not sliding";

    const Sprite next = four.sprite_renderer().sprite;
    press(g, "playing_puzzle/#4");
    // In the frame of the press: the move is made and the first slide is over.
    EXPECT_EQ(seven.sprite_renderer().sprite, next);
    EXPECT_FALSE(four.collider().enabled);
    EXPECT_EQ(drawn_at(*g.engine, moved), own_rect(*g.engine, eight));
    EXPECT_NE(drawn_at(*g.engine, next), own_rect(*g.engine, seven)) << "the new slide started";
}

TEST_F(TapDuringMotion, ASecondCardMidFlipTurnsAtOnceAndTheFirstIsFlat) {
    Game g(true);
    g.open(shell::kMemoryScene);
    g.act("click memo.onstartclick");
    g.step(40);
    GameObject& first = *g.engine->find("memos/#0");
    GameObject& second = *g.engine->find("memos/#1");
    press(g, "memos/#0");
    g.act("frames 6");  // past the middle of the turn: the face widens
    const Sprite face = first.sprite_renderer().sprite;
    std::optional<Rect> mid = drawn_at(*g.engine, face);
    ASSERT_TRUE(mid.has_value());
    ASSERT_LT(mid->width, own_rect(*g.engine, first).width) << "not turning";

    press(g, "memos/#1");
    EXPECT_FALSE(second.collider().enabled);
    EXPECT_NE(second.sprite_renderer().sprite.name(), "images/cards/back.png");
    EXPECT_EQ(drawn_at(*g.engine, face), own_rect(*g.engine, first));
}

TEST_F(TapDuringMotion, AnotherTabTappedMidPopSwitchesAtOnce) {
    Game g(true);
    g.open(shell::kMenuScene);
    press(g, "tabs/puzzle");
    g.act("frames 1");  // the release
    ASSERT_TRUE(g.engine->presentation().busy()) << "the tab is not popping";
    press(g, "tabs/memos");
    // In the frame of the press, whatever the first tab's motion was doing.
    EXPECT_TRUE(g.engine->find("memosPanel")->active_self());
    EXPECT_FALSE(g.engine->find("puzzlePanel")->active_self());
}

}  // namespace
}  // namespace pr
