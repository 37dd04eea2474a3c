/*
 * Plays the memory game through a small scene built as text, with taps, button clicks and frames,
 * and checks the cards, log, dialog and board after each step. A test picks a card set first, then
 * opens the scene, which deals the cards face up; a press of the start button turns them down and
 * begins play, and another press deals again. The engine's seed is fixed, so the deals can be
 * replayed, and tests look up where a face lies instead of relying on fixed cells. The card set is
 * static state, set before each test and reset after it.
 */
#include "memory/memo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

using testing::Frames;
using testing::RecordingHost;
using testing::TextSceneLoader;

// 24 cards of 150 units, 30 apart, so no two colliders touch. memo_3 has a
// thirteenth entry that must never show; memo_1 shows one picture for every
// face; memo_2 is short.
std::string board_scene(const std::string& start_caption = "START",
                        const std::string& memos_field = "/memos") {
    std::string cards;
    // Four columns and six rows around the parent: card 0 lies at (-270, -450) and card 23 at
    // (270, 450).
    for (int k = 0; k < 24; ++k) {
        int x = (k % 4) * 180 - 270;
        int y = (k / 4) * 180 - 450;
        if (k > 0) cards += ",";
        cards += R"({"name": "c)" + std::to_string(k) + R"(", "position": [)" + std::to_string(x) +
                 ", " + std::to_string(y) +
                 R"(], "size": [150, 150], "sprite": "images/tile.png", "collider": true})";
    }
    std::string grid_cells;
    for (int f = 0; f < 13; ++f) {
        grid_cells +=
            (f > 0 ? ", " : "") + std::string("\"images/grid.png#") + std::to_string(f) + "\"";
    }
    std::string same(R"("images/tile.png")");
    std::string twelve_same = same;
    for (int f = 1; f < 12; ++f) twelve_same += ", " + same;
    // An empty argument leaves the whole field out of the scene, which is how a test gets a
    // controller with no cards to refer to.
    std::string memos = memos_field.empty() ? "" : R"("memos": ")" + memos_field + R"(", )";
    return R"({"version": 1, "grids": {"images/grid.png": [4, 4]}, "objects": [
        {"name": "memos", "position": [540, 900], "children": [)" +
           cards + R"(]},
        {"name": "Start_btn", "position": [540, 1700], "size": [400, 140],
         "button": {"onClick": [{"class": "memo", "action": "onstartclick"}]},
         "children": [{"name": "caption", "text": {"text": ")" +
           start_caption + R"("}}]},
        {"name": "game", "controllers": [{"class": "memo", "fields": {)" +
           memos + R"("Start_btn": "/Start_btn",
            "deafault": "images/grid.png#15",
            "memo_1": [)" +
           twelve_same + R"(],
            "memo_2": ["images/grid.png#0", "images/grid.png#1"],
            "memo_3": [)" +
           grid_cells + R"(],
            "memo_4": []}}]}]})";
}

// The same cell as the scene's "deafault" field. The sets use cells 0 to 12 at most, so a card
// showing 15 can't be mistaken for one that is face up.
constexpr const char* kBack = "images/grid.png#15";

// The constructor only prepares the registry and the card set; engine and frames stay null until
// open() is called. A test that wants another set or screen size must change it before that call,
// since the deal happens in the frame open() runs.
struct MemoTest : ::testing::Test {
    scene::Registry registry;
    TextSceneLoader loader{registry};
    RecordingHost host;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frames> frames;
    int width = 1080;
    int height = 1920;

    MemoTest() {
        register_memo(registry);
        memo_navigation::memo = 3;
    }
    ~MemoTest() override { reset_selection(); }

    // Scene 0 is the game and scene 1 an empty one for the dialog's Exit to lead to. The seed 11
    // must match the generator in the test that replays the deals. A second call replaces the
    // engine, so one test can open several screen sizes.
    void open(const std::string& scene = board_scene()) {
        loader.scenes[0] = scene;
        loader.scenes[1] = R"({"version": 1, "objects": []})";
        engine = std::make_unique<Engine>(host, loader, 11);
        frames = std::make_unique<Frames>(Frames{*engine, width, height});
        frames->run();
    }
    memo& game() { return static_cast<memo&>(*engine->find("game")->controllers().at(0)); }
    GameObject& card(int k) { return *engine->find("memos/#" + std::to_string(k)); }
    std::string shown(int k) { return card(k).sprite_renderer().sprite.name(); }
    bool collider_on(int k) { return card(k).collider().enabled; }
    int face(int k) { return game().board().face(k); }
    const MemoryBoard& board() { return game().board(); }
    std::string caption() { return engine->find("Start_btn")->find_text_in_children()->text(); }
    void tap(int k) { frames->tap_object("memos/#" + std::to_string(k)); }
    // One frame with the pointer pressed on card k, and no release.
    void press(int k) {
        FrameInput in;
        in.width = width;
        in.height = height;
        in.dt = 1.0 / 60;
        in.pointer = engine->main_camera().world_to_screen(card(k).world_position());
        in.pointer_pressed = true;
        engine->step(in);
    }
    // The click goes straight to the button, without a pointer. What it does depends on the
    // caption: one press after the deal starts play, while during play it takes two, one to deal
    // again and one to start.
    void press_start() {
        engine->queue_click(engine->find("Start_btn")->button());
        frames->run();
    }
    // The two cells that hold face f.
    std::vector<int> cells_of(int f) {
        // Cells come out in ascending order, two for each face of a full deal, so [0] and [1] are
        // safe to index there.
        std::vector<int> out;
        for (int k = 0; k < 24; ++k) {
            if (face(k) == f) out.push_back(k);
        }
        return out;
    }
    void find_pair(int f) {
        auto cells = cells_of(f);
        tap(cells[0]);
        tap(cells[1]);
    }
    bool dialog_open() {
        // These are the windows of the last frame, so a frame must run after the dialog is opened
        // or closed before this tells the change.
        const auto& w = engine->gui().last_windows();
        return w.size() == 1 && w[0].title == "Congratulation";
    }
    std::vector<int> faces_in_order() {
        std::vector<int> out;
        for (int k = 0; k < 24; ++k) out.push_back(face(k));
        return out;
    }
};

// The shuffle as the deal must do it, replayed on a generator of our own.
std::vector<int> shuffled(std::vector<int> v, Random& r) {
    // Swaps each position with one drawn from itself to the end, so places already filled are not
    // touched again. The deal is compared with this cell by cell, so the number, order and bounds
    // of the draws all matter: one draw more or fewer would shift every later deal.
    for (int i = 0; i < static_cast<int>(v.size()); ++i) {
        int t = v[static_cast<std::size_t>(i)];
        int j = r.range(i, static_cast<int>(v.size()));
        v[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(j)];
        v[static_cast<std::size_t>(j)] = t;
    }
    return v;
}

TEST_F(MemoTest, DialogRectangleIsCentredWithTruncatingHalves) {
    struct Case {
        int w, h;
        Rect rect;
    };
    // 199 wide: (199 - 200) / 2 truncates to 0, and the GUI keeps the
    // window on the screen, one pixel narrower.
    for (Case c : {Case{1080, 1920, {440, 860, 200, 200}}, Case{199, 301, {0, 50, 199, 200}},
                   Case{540, 960, {170, 380, 200, 200}}}) {
        width = c.w;
        height = c.h;
        open();
        game().Open();
        frames->run();
        ASSERT_TRUE(dialog_open());
        EXPECT_EQ(engine->gui().last_windows()[0].rect, c.rect) << c.w << "x" << c.h;
    }
}

TEST_F(MemoTest, EachDealHoldsEveryFaceTwiceAndShufflesTheOrderTheLastOneLeft) {
    open();
    // Seeded as the engine is in open(), and used for nothing but the shuffles, so both generators
    // stay in step over all three deals.
    Random replay(11);
    std::vector<int> order;
    for (int round = 0; round < 2; ++round) {
        for (int f = 0; f < 12; ++f) order.push_back(f);
    }
    for (int deal = 0; deal < 3; ++deal) {
        // The order carries over from deal to deal. Starting each time from 0 to 11 twice would
        // match the first deal only.
        order = shuffled(order, replay);
        ASSERT_EQ(board().count(), 24);
        EXPECT_EQ(faces_in_order(), order) << "deal " << deal;
        std::map<int, int> seen;
        for (int k = 0; k < 24; ++k) ++seen[face(k)];
        EXPECT_EQ(seen.size(), 12u);
        for (auto [f, n] : seen) EXPECT_EQ(n, 2) << "face " << f;
        // Face-up deal: the faces of memo_3, entry 12 never, every collider on.
        for (int k = 0; k < 24; ++k) {
            EXPECT_EQ(shown(k), "images/grid.png#" + std::to_string(face(k)));
            EXPECT_TRUE(collider_on(k));
        }
        press_start();  // START, then Restart deals again
        press_start();
    }
    EXPECT_FALSE(host.has_errors());
}

TEST_F(MemoTest, NoCardSetChosenShowsEmptyFacesOnAFullBoard) {
    // Zero names none of the four sets. The faces are still dealt and can be told apart by number,
    // though no card has a picture.
    memo_navigation::memo = 0;
    open();
    EXPECT_EQ(board().count(), 24);
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(shown(k), "") << k;
        EXPECT_TRUE(collider_on(k));
    }
    EXPECT_FALSE(host.has_errors());
}

TEST_F(MemoTest, AShortCardSetStillDealsAndSaysWhatIsMissing) {
    memo_navigation::memo = 2;
    open();
    EXPECT_EQ(
        host.of("error"),
        std::vector<std::string>{"memo.Start: the card set memo_2 holds 2 faces; 12 are needed"});
    for (int k = 0; k < 24; ++k) {
        // Faces 0 and 1 have pictures and faces 2 to 11 have none, so four cards show something
        // and twenty are empty.
        std::string expected = face(k) < 2 ? "images/grid.png#" + std::to_string(face(k)) : "";
        EXPECT_EQ(shown(k), expected);
    }
    press_start();
    EXPECT_EQ(caption(), "Restart");
}

TEST_F(MemoTest, TapsBeforeStartOnEmptySpaceAndOnFaceUpCardsChangeNothing) {
    open();
    tap(0);
    EXPECT_FALSE(board().turn());
    EXPECT_TRUE(collider_on(0));
    press_start();
    for (int k = 0; k < 24; ++k) EXPECT_EQ(shown(k), kBack);

    // The leftmost cards are centred at x = 540 - 270 = 270 and reach 75 units either way, so they
    // begin at 195 and the point at 20 misses them.
    frames->tap(engine->main_camera().world_to_screen({20, 20}));  // no card there
    EXPECT_FALSE(board().turn());

    tap(5);
    EXPECT_EQ(shown(5), "images/grid.png#" + std::to_string(face(5)));
    EXPECT_FALSE(collider_on(5));
    EXPECT_TRUE(board().turn());
    EXPECT_EQ(board().a(), 5);
    // The card's collider went off when it turned, so this tap can't make the card its own
    // partner: the turn stays open and nothing is logged.
    tap(5);  // the card turned first in this turn
    EXPECT_TRUE(board().turn());
    EXPECT_EQ(board().a(), 5);
    EXPECT_TRUE(host.of("log").empty());

    int partner = cells_of(face(5))[0] == 5 ? cells_of(face(5))[1] : cells_of(face(5))[0];
    tap(partner);
    tap(partner);  // a card of a pair already found
    EXPECT_FALSE(board().turn());
    EXPECT_EQ(board().a(), 5);
    EXPECT_EQ(board().b(), partner);
    EXPECT_EQ(board().match(), 1);
    // Judging the pair logged its two faces. A third entry would mean that the extra tap had been
    // taken as well.
    EXPECT_EQ(host.of("log").size(), 2u);
}

TEST_F(MemoTest, AMissLogsBothFacesAndBInOneFrameThenTurnsBackAfterOneSecond) {
    open();
    press_start();
    int three = cells_of(3)[0];
    int seven = cells_of(7)[1];
    tap(three);
    host.take();
    // A single frame with the pointer down, not a whole tap, so that the log holds just the
    // judging frame and the frames counted below start from it.
    press(seven);
    EXPECT_EQ(host.of("log"), (std::vector<std::string>{"3", "7", "B"}));
    EXPECT_EQ(board().counter(), 2);

    // A tap in the pause is dropped and not remembered.
    frames->run(20);
    int other = cells_of(0)[0];
    tap(other);
    EXPECT_EQ(shown(other), kBack);
    EXPECT_EQ(shown(three), "images/grid.png#3");
    EXPECT_EQ(shown(seven), "images/grid.png#7");
    // The dropped tap took two frames itself: 20 + 2 + 37 = 59. One more makes 60 frames of 1/60
    // s, the full second after which the miss turns back.
    frames->run(37);  // 59 frames after the judging: still up
    EXPECT_EQ(shown(seven), "images/grid.png#7");
    frames->run(1);
    EXPECT_EQ(shown(three), kBack);
    EXPECT_EQ(shown(seven), kBack);
    EXPECT_TRUE(collider_on(three));
    EXPECT_TRUE(collider_on(seven));
    EXPECT_EQ(shown(other), kBack);
    // The same card now opens a turn, so the earlier tap was refused because of the pause and not
    // because of the card.
    tap(other);
    EXPECT_EQ(shown(other), "images/grid.png#0");
    EXPECT_TRUE(board().turn());
}

TEST_F(MemoTest, DifferentFacesWithTheSamePictureAreAMiss) {
    memo_navigation::memo = 1;
    open();
    press_start();
    // Set 1 gives faces 4 and 9 the same picture, so this tells a comparison of face numbers from
    // one of sprites.
    int x = cells_of(4)[0];
    int y = cells_of(9)[0];
    tap(x);
    tap(y);
    EXPECT_EQ(shown(x), shown(y));
    EXPECT_EQ(host.of("log"), (std::vector<std::string>{"4", "9", "B"}));
    EXPECT_EQ(board().match(), 0);
}

TEST_F(MemoTest, APairTakesTheNextTapAtOnceAndOnlyTheTwelfthWins) {
    open();
    press_start();
    for (int f = 0; f < 10; ++f) find_pair(f);
    auto pair10 = cells_of(10);
    auto pair11 = cells_of(11);
    tap(pair10[0]);
    // Judges the eleventh pair in a known frame, so the press below lands in the frame right after
    // it. After a miss that press would be dropped; after a pair it must open a new turn.
    press(pair10[1]);
    EXPECT_EQ(board().match(), 11);
    EXPECT_FALSE(dialog_open());
    press(pair11[0]);  // the very next frame
    EXPECT_FALSE(collider_on(pair11[0]));
    EXPECT_TRUE(board().turn());
    frames->run();
    EXPECT_FALSE(dialog_open());
    // Empties the log, so that the check below sees only the winning turn: its two faces and then
    // the message.
    host.take();

    tap(pair11[1]);
    EXPECT_EQ(host.of("log"), (std::vector<std::string>{"11", "11", "You Won"}));
    for (int k = 0; k < 24; ++k) {
        EXPECT_FALSE(collider_on(k));
        EXPECT_EQ(shown(k), "images/grid.png#" + std::to_string(face(k)));
    }
    ASSERT_TRUE(dialog_open());
    EXPECT_EQ(engine->gui().last_windows()[0].rect, (Rect{440, 860, 200, 200}));
    EXPECT_EQ(engine->gui().last_buttons(), (std::vector<std::string>{"Restart", "Exit"}));
    EXPECT_EQ(engine->gui().skin().window.font_size, 25);
    EXPECT_EQ(engine->gui().skin().label.font_size, 20);
    EXPECT_EQ(engine->gui().skin().button.font_size, 40);
    EXPECT_EQ(caption(), "Restart");
}

TEST_F(MemoTest, TheCaptionIsThePhase) {
    open();
    press_start();
    // The caption names what the next press will do, so it reads "Restart" during play and "START"
    // while the cards lie face up.
    EXPECT_EQ(caption(), "Restart");
    EXPECT_TRUE(board().countC());
    find_pair(2);
    host.take();
    press_start();
    EXPECT_EQ(caption(), "START");
    EXPECT_EQ(host.of("log"), std::vector<std::string>{"run"});
    EXPECT_FALSE(board().countC());
    EXPECT_EQ(board().match(), 0);
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(shown(k), "images/grid.png#" + std::to_string(face(k)));
        EXPECT_TRUE(collider_on(k));
    }
}

TEST_F(MemoTest, AnyOtherCaptionMakesTheStartButtonDoNothing) {
    // Differs from "START" only in case. The button compares the caption exactly, so the press
    // neither starts play nor deals, and cards go on ignoring taps.
    open(board_scene("start"));
    auto before = faces_in_order();
    press_start();
    EXPECT_EQ(caption(), "start");
    EXPECT_FALSE(board().countC());
    EXPECT_EQ(faces_in_order(), before);
    tap(0);
    EXPECT_TRUE(collider_on(0));
}

TEST_F(MemoTest, ARestartMidGameNeedsAllTwelvePairsAgain) {
    open();
    press_start();
    for (int f = 0; f < 5; ++f) find_pair(f);
    press_start();
    press_start();
    // With the five earlier pairs still counted, the seventh pair here would reach 12 and open the
    // dialog too early.
    for (int f = 0; f < 11; ++f) find_pair(f);
    EXPECT_FALSE(dialog_open());
    find_pair(11);
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(board().match(), 12);
}

TEST_F(MemoTest, ARestartStopsAMissThatIsStillShown) {
    open();
    press_start();
    tap(cells_of(0)[0]);
    tap(cells_of(1)[0]);
    EXPECT_EQ(board().counter(), 2);
    press_start();  // Restart while the miss is on view
    // Two seconds, twice the pause of a miss. Had the pending turn-back survived the new deal, two
    // cards would now show their backs.
    frames->run(120);
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(shown(k), "images/grid.png#" + std::to_string(face(k))) << k;
        EXPECT_TRUE(collider_on(k));
    }
    press_start();
    EXPECT_EQ(board().counter(), 0);
    find_pair(6);
    EXPECT_EQ(board().match(), 1);
    EXPECT_FALSE(host.has_errors());
}

TEST_F(MemoTest, ARestartDropsAFirstCardLeftFaceUp) {
    open();
    press_start();
    tap(cells_of(4)[0]);
    EXPECT_TRUE(board().turn());
    press_start();
    // The first press deals and the second starts play. The card turned before them must not
    // remain as the first of a turn, or the next tap would be judged at once.
    press_start();
    host.take();
    int next = cells_of(8)[0];
    tap(next);
    EXPECT_TRUE(board().turn());
    EXPECT_EQ(board().a(), next);
    EXPECT_TRUE(host.of("log").empty());  // not judged against the old turn's card
}

TEST_F(MemoTest, TheStartButtonLeavesTheDialogOpenAndItsOwnButtonsCloseIt) {
    open();
    press_start();
    for (int f = 0; f < 12; ++f) find_pair(f);
    press_start();  // deals anew under the open dialog
    EXPECT_EQ(caption(), "START");
    EXPECT_TRUE(dialog_open());
    press_start();  // START: play
    // The dialog's button acts on the caption as the start button does. Play is on at this point,
    // so it deals again and the caption returns to "START".
    engine->gui().press_next("Restart");
    frames->run();
    EXPECT_EQ(caption(), "START");
    // The window still counts as shown in the frame that handles its button; it is gone only from
    // the next one.
    frames->run();
    EXPECT_FALSE(dialog_open());

    game().Open();
    frames->run();
    EXPECT_TRUE(dialog_open());
    engine->gui().press_next("Exit");
    frames->run();
    EXPECT_EQ(engine->current_scene(), 0);  // the load starts on a later frame
    frames->run();
    EXPECT_EQ(engine->current_scene(), 1);
}

TEST_F(MemoTest, OpenDuringTheFaceUpDealLetsTheDialogsRestartStartPlay) {
    open();
    game().Open();
    frames->run();
    ASSERT_TRUE(dialog_open());
    // The cards are face up and the caption is "START", so the same button that deals during play
    // begins play here.
    engine->gui().press_next("Restart");
    frames->run();
    EXPECT_EQ(caption(), "Restart");
    EXPECT_TRUE(board().countC());
    for (int k = 0; k < 24; ++k) EXPECT_EQ(shown(k), kBack);
    frames->run();
    EXPECT_FALSE(dialog_open());
}

TEST_F(MemoTest, MissingSceneFieldsAreReportedAndNothingCrashes) {
    open(board_scene("START", ""));
    EXPECT_EQ(host.of("error"),
              std::vector<std::string>{"memo.Start: the field memos refers to no object"});
    press_start();
    // The count below stays at two: one error from starting the scene and one from the press. A
    // tap or a later frame that reported the absent field again would raise it.
    tap(0);
    frames->run(5);
    EXPECT_EQ(host.of("error").size(), 2u);  // the START press; taps find no board
    EXPECT_EQ(host.of("error").back(), "memo.onstartclick: the field memos refers to no object");
}

}  // namespace
}  // namespace pr
