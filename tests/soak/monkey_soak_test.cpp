// The monkey soak: the real app over the real pack, fed a seeded stream of
// random input, with every screen's invariants checked after every frame.
//
// The short setting runs in the suite. The long one is by hand:
//   PLAYROOM_SOAK_FRAMES=200000 PLAYROOM_SOAK_SEEDS=1,2,3,4,5
//   build/tests/playroom_tests --gtest_filter='MonkeySoak.*'
// (the two variables set in the environment of the second line).
// A failure names the seed, the step and the frame; the same seed with at
// least that many frames replays it exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app.hpp"
#include "memory/memo.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/random.hpp"
#include "platform/ui/button.hpp"
#include "puzzle/reference_solver.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/scenes.hpp"
#include "shell/soundhandler_start.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

// Frames per seed when the environment sets none. At 60 frames to the simulated second this is 500
// seconds of play.
constexpr long long kDefaultFrames = 30'000;
constexpr int kSceneCount = static_cast<int>(shell::kScenes.size());

// An unset or empty variable gives the default. Text that doesn't start with a number gives 0, and
// then the test loop runs no action.
long long frames_per_seed() {
    const char* env = std::getenv("PLAYROOM_SOAK_FRAMES");
    if (env == nullptr || *env == '\0') return kDefaultFrames;
    return std::atoll(env);
}

// Splits the list at commas: "4,9" gives seeds 4 and 9, and a trailing comma adds nothing. An item
// that isn't a number makes std::stoull throw.
std::vector<std::uint64_t> seeds() {
    const char* env = std::getenv("PLAYROOM_SOAK_SEEDS");
    std::string list = env != nullptr && *env != '\0' ? env : "1,2,3";
    std::vector<std::uint64_t> out;
    std::stringstream in(list);
    for (std::string s; std::getline(in, s, ',');) out.push_back(std::stoull(s));
    return out;
}

// Keeps what a failure report needs: every fault, and the last lines.
// (The recording host's lines, of which only the last few are kept.)
class SoakHost : public testing::RecordingHost {
  public:
    SoakHost() { platform_value = RuntimePlatform::android; }

    void emit(std::string_view kind, std::string_view text) override {
        std::string line = std::string(kind) + ": " + std::string(text);
        // The copy into errors must come before the move on the next line, which leaves the
        // string's content unspecified.
        if (kind == "error") errors.push_back(line);
        recent.push_back(std::move(line));
        if (recent.size() > 30) recent.pop_front();
    }

    // Not trimmed, unlike recent. check() looks here after every frame, so a single entry ends the
    // seed's run.
    std::vector<std::string> errors;
    std::deque<std::string> recent;
};

// Both ends count as inside. A value of 5 for "memo" with limits 0 and 4 gives "memo is 5, outside
// 0 to 4"; a good value gives an empty string, which all the checks use to mean no fault.
std::string in_range(const char* name, int value, int low, int high) {
    if (value >= low && value <= high) return "";
    return std::string(name) + " is " + std::to_string(value) + ", outside " + std::to_string(low) +
           " to " + std::to_string(high);
}

// Cells along one side of the board, or 0 for a scene that isn't a puzzle. jump() relies on that 0
// to tell the two apart.
int puzzle_size(int scene) {
    if (scene == shell::kEasyScene) return 3;
    if (scene == shell::kHardScene) return 4;
    if (scene == shell::kVeryHardScene) return 5;
    return 0;
}

// The board map is empty or a permutation of 0..N*N-1, and once dealt only
// the empty cell's collider is off.
std::string check_puzzle(sliding_puzzle& p, int n) {
    const SlidingBoard& board = p.board();
    if (board.count() == 0) return "";
    const int cells = n * n;
    if (board.count() != cells) {
        return "the board map holds " + std::to_string(board.count()) + " cells, not " +
               std::to_string(cells);
    }
    if (p.playing_puzzle == nullptr || p.playing_puzzle->child_count() != cells) {
        return "the board has no " + std::to_string(cells) + " cells";
    }
    // insert() reports false for a piece already seen. With as many cells as pieces, no repeats
    // and no piece out of range, the map must be a permutation.
    std::set<int> pieces;
    for (int k = 0; k < cells; ++k) {
        int piece = board.at(k);
        if (piece < 0 || piece >= cells || !pieces.insert(piece).second) {
            return "cell " + std::to_string(k) + " holds piece " + std::to_string(piece) +
                   ", out of range or twice";
        }
        Collider2D* c = p.playing_puzzle->child(k).find_collider();
        // The highest piece number stands for the gap: piece 8 on a 3x3 board, piece 15 on a 4x4
        // one.
        bool empty = piece == cells - 1;
        // Equality is the fault here, since the collider must be on exactly when the cell isn't
        // empty. This one test catches both a gap that can be tapped and a piece that can't.
        if (c == nullptr || c->enabled == empty) {
            return "cell " + std::to_string(k) +
                   (empty ? " is empty but its collider is on"
                          : " holds a piece but its collider is off");
        }
    }
    return "";
}

// The game's size of pairs: each of that many faces lies on exactly two
// cells; counter is 0 or 2; match 0 to the pairs.
std::string check_memory(const memo& m) {
    const MemoryBoard& board = m.board();
    // Tested before the early return for an empty board, so the counter rule holds before a deal
    // as well.
    if (board.counter() != 0 && board.counter() != 2)
        return "counter is " + std::to_string(board.counter());
    if (board.count() == 0) return "";
    const int pairs = board.count() / 2;
    // Integer division drops a remainder, so doubling it back exposes an odd count: 7 cells give 3
    // pairs, and 6 is not 7.
    if (2 * pairs != board.count() ||
        std::find(std::begin(memo_navigation::kPairSizes), std::end(memo_navigation::kPairSizes),
                  pairs) == std::end(memo_navigation::kPairSizes))
        return "the board map holds " + std::to_string(board.count()) + " cells";
    if (auto bad = in_range("match", board.match(), 0, pairs); !bad.empty()) return bad;
    // The tallies add up to twice the pairs. If each is 0 or 2, exactly that many faces are in
    // play; on 24 cells all 12 faces must appear twice.
    std::vector<int> seen(12, 0);
    for (int k = 0; k < board.count(); ++k) {
        int face = board.face(k);
        if (face < 0 || face >= 12)
            return "cell " + std::to_string(k) + " holds face " + std::to_string(face);
        ++seen[static_cast<std::size_t>(face)];
    }
    for (int f = 0; f < 12; ++f) {
        if (seen[static_cast<std::size_t>(f)] != 0 && seen[static_cast<std::size_t>(f)] != 2) {
            return "face " + std::to_string(f) + " lies on " +
                   std::to_string(seen[static_cast<std::size_t>(f)]) + " cells";
        }
    }
    return "";
}

// One seed's session with the app. act() picks an action, the action builds its input, and every
// input passes through frame(), which steps the engine and checks the invariants. An empty string
// means carry on; other text is the fault, and each caller hands it straight up so that no more
// frames run and the report still shows the moment of failure.
class Monkey {
  public:
    Monkey(App& app, std::uint64_t seed) : app_(app), seed_(seed), rng_(seed) { restart(); }

    // One random action, which runs one or more frames. Returns the first
    // broken invariant, or "".
    std::string act() {
        ++step_;
        // The upper bound of range() is exclusive, so the roll is 0 to 999 and the limits below
        // are cumulative shares in thousandths. Object taps get 30%, button clicks 15%, jumps 1%
        // and long waits 0.3%. Changing a limit, or adding a draw from rng_ anywhere, changes what
        // a given seed plays.
        int roll = rng_.range(0, 1000);
        if (roll < 300) return tap_object();
        if (roll < 430) return tap(random_point(), "tap anywhere");
        if (roll < 450) return play_well();
        if (roll < 600) return click_button();
        if (roll < 700) return press_gui();
        if (roll < 730) return escape();
        if (roll < 750) return focus_change();
        if (roll < 800) return drag();
        if (roll < 810) return jump();
        // Long enough for the splash, the memory game's wait and the
        // interstitial's pacing to run out.
        if (roll < 813) return idle(rng_.range(60, 2400), "long wait");
        return idle(rng_.range(1, 30), "wait");
    }

    long long frames() const { return frames_; }
    long long step() const { return step_; }
    const std::set<int>& visited() const { return visited_; }
    int restarts() const { return restarts_; }
    int wins() const { return wins_; }

    // Reads the current host and engine, so it describes the failure only while the failing run is
    // still in place. frame() sees to that by not restarting after a fault.
    std::string report() const {
        std::ostringstream out;
        out << "seed " << seed_ << ", step " << step_ << ", frame " << frames_ << ", scene "
            << engine_->current_scene() << "\nlast actions:\n";
        for (const auto& a : actions_) out << "  " << a << '\n';
        out << "last lines:\n";
        for (const auto& l : host_->recent) out << "  " << l << '\n';
        return out.str();
    }

  private:
    // Used by the constructor for the first run and by frame() after each quit. Only the host and
    // engine are replaced; the frame and step counts, the visited scenes and the random stream
    // carry on.
    void restart() {
        reset_selection();
        host_ = std::make_unique<SoakHost>();
        // Each run of the app gets its own seed, derived from the soak's.
        engine_ = app_.make_engine(*host_, seed_ * 1000 + static_cast<std::uint64_t>(restarts_));
        // Raised after its use in the engine's seed, so soak seed 2 starts its runs with 2000,
        // 2001, 2002 and so on.
        ++restarts_;
    }

    // Callers note an action before running its frames, so the last entry in a report is the
    // action that broke something. The frame number is the count of frames already finished.
    void note(std::string action) {
        actions_.push_back("step " + std::to_string(step_) + " frame " + std::to_string(frames_) +
                           " scene " + std::to_string(engine_->current_scene()) + ": " +
                           std::move(action));
        if (actions_.size() > 20) actions_.pop_front();
    }

    // Gives whole pixels from 0 to 1079 across and 0 to 1919 down, so the point is always on the
    // screen.
    Vec2 random_point() {
        return {static_cast<float>(rng_.range(0, kWidth)),
                static_cast<float>(rng_.range(0, kHeight))};
    }

    // The one place where the engine is stepped. Callers fill in just the pointer, key or focus;
    // size and time step are set here. The fixed step makes 60 frames one simulated second however
    // fast the machine runs, which replaying a seed depends on.
    std::string frame(FrameInput in) {
        in.width = kWidth;
        in.height = kHeight;
        in.dt = 1.0 / 60.0;
        // Asked before the step, because afterwards it could no longer be told whether a press had
        // been waiting for this frame.
        bool forced = engine_->gui().press_pending();
        engine_->step(in);
        ++frames_;
        // A pressed caption may have gone with its window; that is the
        // monkey's miss, not the app's fault.
        if (forced) engine_->gui().take_missed_press();
        // Builds a draw list once in 600 frames, which is 50 times in 30,000, and throws it away.
        // Its content isn't examined, but drawing code gets run, and an error line printed there
        // is caught by the check just below.
        if (frames_ % 600 == 0) {
            DrawList list;
            engine_->draw(list);
        }
        std::string bad = check();
        // A fault takes precedence over a quit. Restarting first would replace the host whose last
        // lines the report prints.
        if (bad.empty() && engine_->quit_requested()) {
            note("the app quit; started again");
            restart();
        }
        return bad;
    }

    // With n at 0, as focus_change() can ask for, it adds a log entry and runs no frame.
    std::string idle(int n, const char* what) {
        note(std::string(what) + " " + std::to_string(n));
        for (int i = 0; i < n; ++i) {
            if (auto bad = frame({}); !bad.empty()) return bad;
        }
        return "";
    }

    std::string tap(Vec2 at, const std::string& what) { return press_release(at, at, what); }

    // Takes two to four frames: the press, zero to two frames held at the first point, then the
    // release. A drag has no frames in between the points; the pointer jumps to the second one as
    // it is released. The scene may change after the press, and the rest then lands on whatever is
    // there.
    std::string press_release(Vec2 down, Vec2 up, const std::string& what) {
        note(what + " at " + std::to_string(static_cast<int>(down.x)) + "," +
             std::to_string(static_cast<int>(down.y)));
        FrameInput in;
        in.pointer = down;
        in.pointer_pressed = true;
        if (auto bad = frame(in); !bad.empty()) return bad;
        for (int held = rng_.range(0, 3); held > 0; --held) {
            FrameInput hold;
            hold.pointer = down;
            if (auto bad = frame(hold); !bad.empty()) return bad;
        }
        FrameInput release;
        release.pointer = up;
        release.pointer_released = true;
        return frame(release);
    }

    std::string drag() { return press_release(random_point(), random_point(), "drag"); }

    // Objects a child would aim at: anything with a collider or a button.
    std::vector<GameObject*> targets() const {
        // These pointers are good only until the next frame, which may end the scene. Callers pick
        // one and finish with it before stepping, or take what they need from it first.
        std::vector<GameObject*> out;
        engine_->for_each_object([&](GameObject& o) {
            if (o.active_in_hierarchy() &&
                (o.find_collider() != nullptr || o.find_button() != nullptr)) {
                out.push_back(&o);
            }
        });
        return out;
    }

    std::string tap_object() {
        auto all = targets();
        if (all.empty()) return tap(random_point(), "tap anywhere (no objects)");
        GameObject* o = all[static_cast<std::size_t>(rng_.range(0, static_cast<int>(all.size())))];
        // The position and the path are both read before the tap runs a frame, so the object isn't
        // touched after it might be gone.
        Vec2 at = engine_->main_camera().world_to_screen(o->world_position());
        return tap(at, "tap " + o->path());
    }

    std::string click_button() {
        std::vector<GameObject*> buttons;
        for (GameObject* o : targets()) {
            if (o->find_button() != nullptr && o->find_button()->interactable())
                buttons.push_back(o);
        }
        if (buttons.empty()) return idle(1, "click (no buttons)");
        GameObject* o =
            buttons[static_cast<std::size_t>(rng_.range(0, static_cast<int>(buttons.size())))];
        note("click " + o->path());
        // Queues the click on the button itself rather than aiming at a place on the screen as
        // tap_object() does, and the frame that follows carries it out.
        engine_->queue_click(*o->find_button());
        return frame({});
    }

    std::string press_gui() {
        // The captions come from windows already drawn, so the chosen one may be missing in the
        // coming frame. frame() clears such a missed press.
        auto captions = engine_->gui().last_buttons();
        if (captions.empty()) return idle(1, "gui (no buttons)");
        const std::string& c =
            captions[static_cast<std::size_t>(rng_.range(0, static_cast<int>(captions.size())))];
        note("gui " + c);
        engine_->gui().press_next(c);
        return frame({});
    }

    std::string escape() {
        note("key escape");
        FrameInput in;
        in.escape = true;
        return frame(in);
    }

    std::string focus_change() {
        note("focus lost");
        FrameInput lost;
        lost.focus = -1;
        if (auto bad = frame(lost); !bad.empty()) return bad;
        // Stays away for 0 to 119 frames, just under two simulated seconds at the longest. The
        // zero case gives a loss and a return in consecutive frames.
        if (auto bad = idle(rng_.range(0, 120), "away"); !bad.empty()) return bad;
        note("focus gained");
        FrameInput gained;
        gained.focus = 1;
        return frame(gained);
    }

    // The first controller of class T in the scene, or null. Nothing found
    // here is kept across a frame: any frame may end the scene.
    template <class T>
    T* find_controller() const {
        T* found = nullptr;
        engine_->for_each_object([&](GameObject& o) {
            for (const auto& c : o.controllers()) {
                // dynamic_cast gives null for a controller of another class, so the search goes on
                // until one fits and then keeps it.
                if (found == nullptr) found = dynamic_cast<T*>(c.get());
            }
        });
        return found;
    }

    Vec2 centre_of(GameObject& o) const {
        return engine_->main_camera().world_to_screen(o.world_position());
    }

    // Random taps almost never finish a game; a child who knows the answer
    // does, and so reaches the win dialogs and what follows them.
    std::string play_well() {
        if (find_controller<sliding_puzzle>() != nullptr) return solve();
        if (find_controller<memo>() != nullptr) return play_memory();
        return tap(random_point(), "tap anywhere (nothing to play well)");
    }

    std::string solve() {
        const int scene = engine_->current_scene();
        const int n = puzzle_size(scene);
        sliding_puzzle* p = find_controller<sliding_puzzle>();
        const SlidingBoard& map = p->board();
        // An empty board, or one of another size, has nothing to solve yet, so a frame passes
        // instead.
        if (map.count() != n * n || p->playing_puzzle == nullptr) return idle(1, "solve (no deal)");
        // The whole solution is worked out once, from the board as it stands, as a list of cells
        // to tap in order. The taps are sent without looking at the board again, so the plan
        // assumes each one takes effect.
        for (int k : testing::PuzzleSolver(map.cells(), n).solve()) {
            // Looked up again for every tap because the tap before it ran frames. If the scene
            // changed, the rest of the plan is dropped; that is no fault, hence the empty string.
            p = find_controller<sliding_puzzle>();
            if (engine_->current_scene() != scene || p == nullptr || p->playing_puzzle == nullptr) {
                return "";  // the scene went on
            }
            std::string what = "solving: tap cell " + std::to_string(k);
            if (auto bad = tap(centre_of(p->playing_puzzle->child(k)), what); !bad.empty()) {
                return bad;
            }
        }
        return "";
    }

    // The cards of the memory board still face down, or empty when the
    // board is gone.
    std::vector<int> face_down(const memo& m) const {
        std::vector<int> out;
        if (m.memos == nullptr || m.board().count() != 24) return out;
        for (int k = 0; k < 24; ++k) {
            Collider2D* c = m.memos->child(k).find_collider();
            // An enabled collider is taken as the sign of a card still face down.
            if (c != nullptr && c->enabled) out.push_back(k);
        }
        return out;
    }

    std::string tap_card(int k) {
        memo* m = find_controller<memo>();
        if (m == nullptr || m->memos == nullptr) return "";
        return tap(centre_of(m->memos->child(k)), "matching: tap card " + std::to_string(k));
    }

    // Starts the game if it waits for START, then turns pairs, a run of
    // them, as a child who remembers every card would.
    std::string play_memory() {
        memo* m = find_controller<memo>();
        GameObject* start = m->Start_btn != nullptr ? m->Start_btn->object() : nullptr;
        ui::Text* caption = start != nullptr ? start->find_text_in_children() : nullptr;
        // The caption is what tells a game waiting to begin from one under way. Without the click
        // the loop below could meet a board not yet dealt.
        if (caption != nullptr && caption->text() == "START") {
            note("click START");
            engine_->queue_click(*m->Start_btn);
            if (auto bad = frame({}); !bad.empty()) return bad;
        }
        // Between 1 and 12 pairs; 12 would clear a full board of 24 cards, while a smaller number
        // leaves the game half played for other random actions to disturb.
        for (int pairs = rng_.range(1, 13); pairs > 0; --pairs) {
            m = find_controller<memo>();
            if (m != nullptr && m->board().counter() != 0) {
                // A counter other than 0 means two cards that didn't match are still showing. 61
                // frames are just over one simulated second. The controller is fetched again
                // afterwards because the scene may have ended meanwhile.
                if (auto bad = idle(61, "wait for the miss to turn back"); !bad.empty()) return bad;
                m = find_controller<memo>();
            }
            if (m == nullptr) return "";
            std::vector<int> down = face_down(*m);
            if (down.empty()) return "";
            // An earlier random tap may have left one card turned. That card then serves as the
            // first of the pair, and only its partner is tapped.
            const bool second = m->board().turn();
            int first =
                second
                    ? m->board().a()
                    : down[static_cast<std::size_t>(rng_.range(0, static_cast<int>(down.size())))];
            int face = m->board().face(first);
            if (!second) {
                if (auto bad = tap_card(first); !bad.empty()) return bad;
                m = find_controller<memo>();
                if (m == nullptr) return "";
                // Refreshed so that the card just turned is no longer listed. With one face on
                // cells 3 and 17, tapping 3 leaves 17 as the match to find.
                down = face_down(*m);
            }
            for (int k : down) {
                if (k != first && m->board().face(k) == face) {
                    if (auto bad = tap_card(k); !bad.empty()) return bad;
                    // Needed for more than speed: the tap ran frames, so m may no longer exist and
                    // must not be read for another card.
                    break;
                }
            }
        }
        return "";
    }

    // Opens a scene the way its picker would, with the choice it stores.
    std::string jump() {
        // Scene 0 is never drawn, so it is reached only by starting the app. The stored choices
        // must be set before load_scene(), so that the new scene finds them.
        int scene = rng_.range(1, kSceneCount);
        if (scene == shell::kMenuScene) menu_handler::panelvalue = rng_.range(1, 5);
        if (scene == shell::kSoundScene) soundhandler_start::sound = rng_.range(1, 7);
        if (scene == shell::kMemoryScene) {
            memo_navigation::memo = rng_.range(1, 5);
            // The index runs from 0 to 4, so the table needs at least five sizes. check_memory()
            // accepts just the sizes in the same table.
            memo_navigation::pairs = memo_navigation::kPairSizes[rng_.range(0, 5)];
        }
        if (puzzle_size(scene) > 0) puzzle_navigation::puzzle_nav = rng_.range(0, 10);
        note("open scene " + std::to_string(scene) + " as its picker would");
        engine_->load_scene(scene);
        return frame({});
    }

    // Runs after every frame. Printed errors come first, then the scene number and its load error,
    // then the stored choices, and last the boards, so the text returned is the first fault in
    // that order.
    std::string check() {
        if (!host_->errors.empty())
            return "a contained fault was printed: " + host_->errors.front();
        int scene = engine_->current_scene();
        visited_.insert(scene);
        if (scene < 0 || scene >= kSceneCount) return "scene " + std::to_string(scene);
        if (engine_->scene_error()) return "scene error: " + *engine_->scene_error();
        for (auto bad : {in_range("panelvalue", menu_handler::panelvalue, 0, 4),
                         in_range("puzzle_nav", puzzle_navigation::puzzle_nav, 0, 9),
                         in_range("memo", memo_navigation::memo, 0, 4),
                         in_range("sound", soundhandler_start::sound, 0, 6)}) {
            if (!bad.empty()) return bad;
        }
        bool win = false;
        for (const auto& w : engine_->gui().last_windows())
            win = win || w.title == "Congratulation";
        // Counts the dialog when it appears, not for each frame it stays: one that is open for 200
        // frames adds 1 to the wins.
        if (win && !win_shown_) ++wins_;
        win_shown_ = win;
        std::string bad;
        engine_->for_each_object([&](GameObject& o) {
            for (const auto& c : o.controllers()) {
                // The return leaves only the lambda, so the walk still visits the remaining
                // objects. This test keeps a later result from overwriting the first fault.
                if (!bad.empty()) return;
                if (auto* p = dynamic_cast<sliding_puzzle*>(c.get())) {
                    bad = check_puzzle(*p, puzzle_size(scene));
                } else if (auto* m = dynamic_cast<memo*>(c.get())) {
                    bad = check_memory(*m);
                }
            }
        });
        return bad;
    }

    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    // Borrowed, not owned: the App must outlive the Monkey, and the test shares one between all
    // seeds.
    App& app_;
    std::uint64_t seed_;
    // Drives the monkey's choices only; the engine gets its own seed in restart().
    Random rng_;
    std::unique_ptr<SoakHost> host_;
    // Declared after the host it was built with, so on destruction the engine goes first.
    std::unique_ptr<Engine> engine_;
    long long frames_ = 0;
    long long step_ = 0;
    // Counts the first start as well, so a seed whose app never quit ends with 1.
    int restarts_ = 0;
    int wins_ = 0;
    bool win_shown_ = false;
    std::set<int> visited_;
    std::deque<std::string> actions_;
};

TEST(MonkeySoak, EveryScreenKeepsItsInvariantsUnderRandomInput) {
    App app(PLAYROOM_PACK_DIR);
    const long long frames = frames_per_seed();
    for (std::uint64_t seed : seeds()) {
        Monkey monkey(app, seed);
        std::string bad;
        // The limit is looked at between actions, so a run can go past it by the rest of the last
        // action; one long wait alone may be 2399 frames.
        while (bad.empty() && monkey.frames() < frames) {
            try {
                bad = monkey.act();
            } catch (const std::exception& e) {
                // Turns an exception into an ordinary fault, so the report still names the seed
                // and step needed to replay it.
                bad = std::string("the monkey itself failed: ") + e.what();
            }
        }
        // A failed ASSERT leaves the test at once, so the seeds after a failing one aren't played.
        ASSERT_EQ(bad, "") << monkey.report();
        std::string visited;
        for (int s : monkey.visited()) visited += " " + std::to_string(s);
        std::cout << "soak: seed " << seed << ": " << monkey.frames() << " frames, "
                  << monkey.step() << " steps, " << monkey.restarts() << " runs, " << monkey.wins()
                  << " win dialogs, scenes" << visited << '\n';
        // Jumps alone reach every scene within the short setting; a scene
        // never seen means the monkey, not the app, went blind.
        EXPECT_EQ(monkey.visited().size(), static_cast<std::size_t>(kSceneCount)) << visited;
    }
}

}  // namespace
}  // namespace pr
