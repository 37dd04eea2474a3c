#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "app.hpp"
#include "classes.hpp"
#include "platform/random.hpp"
#include "puzzle/Very_hard_puzzle.hpp"
#include "puzzle/hard_puzzle.hpp"
#include "puzzle/puzzle_easy.hpp"
#include "puzzle_screen.hpp"
#include "reference_solver.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

using testing::PuzzleScreen;

std::string piece(int picture, int p) {
    return "images/puzzle/picture" + std::to_string(picture) + ".png#" + std::to_string(p);
}
const std::string kEmpty = "images/puzzle/empty.png";

std::vector<int> identity(int cells) {
    std::vector<int> v(static_cast<std::size_t>(cells));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// The board a shuffle deals from the order `order` with the engine's
// random source `r`: the order shuffled forward (Fisher-Yates), laid out,
// the blank moved last.
std::vector<int> shuffled(IntList& order, Random& r) {
    shuffle(order, [&](int min, int max) { return r.range(min, max); });
    std::vector<int> dealt = order.items();
    auto blank = std::find(dealt.begin(), dealt.end(), static_cast<int>(dealt.size()) - 1);
    std::iter_swap(blank, dealt.end() - 1);
    return dealt;
}

IntList list_of(const std::vector<int>& v) {
    IntList l;
    for (int x : v) l.add(x);
    return l;
}

int inversions(const std::vector<int>& v, int upto) {
    int n = 0;
    for (int a = 0; a < upto; ++a) {
        for (int b = a + 1; b < upto; ++b)
            n += v[static_cast<std::size_t>(a)] > v[static_cast<std::size_t>(b)];
    }
    return n;
}

template <class T>
struct PuzzleLevelTest : ::testing::Test {
    static constexpr int cells = T::N * T::N;
    static constexpr int last = cells - 1;

    void SetUp() override { reset_selection(); }
    void TearDown() override { reset_selection(); }

    std::unique_ptr<PuzzleScreen> open(std::uint64_t seed = 1) {
        auto s = std::make_unique<PuzzleScreen>(T::scene, seed);
        EXPECT_EQ(s->host.of("error"), std::vector<std::string>{});
        return s;
    }

    // Every cell shows the piece the board map holds for it, from the
    // picture set in play, which ends with the empty place.
    static void expect_arrangement(PuzzleScreen& s, int picture) {
        for (int k = 0; k < cells; ++k) {
            const int p = s.board().at(k);
            EXPECT_EQ(s.sprite_of(k), p == last ? kEmpty : piece(picture, p)) << "cell " << k;
        }
    }
    // The whole picture, with the picture's own last piece.
    static void expect_solved_picture(PuzzleScreen& s, int picture) {
        for (int k = 0; k < cells; ++k)
            EXPECT_EQ(s.sprite_of(k), piece(picture, k)) << "cell " << k;
    }
};

using Levels = ::testing::Types<puzzle_easy, hard_puzzle, Very_hard_puzzle>;
TYPED_TEST_SUITE(PuzzleLevelTest, Levels);

TYPED_TEST(PuzzleLevelTest, SceneStartShowsTheSolvedPictureAndTapsDoNothing) {
    puzzle_navigation::puzzle_nav = 3;
    auto s = this->open();
    ASSERT_NE(dynamic_cast<TypeParam*>(&s->puzzle()), nullptr);
    EXPECT_EQ(s->board().count(), 0);
    EXPECT_FALSE(s->board().solved());
    EXPECT_EQ(s->caption("SetPre_btn"), "PREVIEW");
    EXPECT_EQ(s->caption("randmize_btn"), "RANDOMIZE");
    EXPECT_TRUE(s->window_titles().empty());  // neither dialog is open
    // Picture 4, with the real last piece.
    this->expect_solved_picture(*s, 4);

    s->host.take();
    for (int k : {0, 1, this->last}) s->tap_cell(k);
    // Not shuffled yet: a press leaves "PREVIEW", and ending a preview draws
    // nothing from the empty board map.
    s->click("SetPre_btn");
    EXPECT_EQ(s->caption("SetPre_btn"), "PREVIEW");
    s->engine->find("SetPre_btn")->find_text_in_children()->set_text("CONTINUE");
    s->click("SetPre_btn");
    EXPECT_EQ(s->host.take(), std::vector<std::string>{});
    this->expect_solved_picture(*s, 4);
    EXPECT_TRUE(s->window_titles().empty());

    // The rectangles are those of the 1080x1920 screen.
    s->puzzle().Open();
    s->puzzle().Open1();
    s->frames.run();
    const auto& windows = s->engine->gui().last_windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].rect, (Rect{440, 860, 200, 200}));
    EXPECT_EQ(windows[1].rect, (Rect{415, 860, 250, 300}));

    // The first shuffle deals from the order 0, 1, ... N*N-1, and the set in
    // play ends with the empty place.
    Random r(1);
    IntList order = list_of(identity(this->cells));
    s->click("randmize_btn");
    std::vector<int> dealt = shuffled(order, r);
    if (inversions(dealt, this->last) % 2 == 1) std::swap(dealt[0], dealt[1]);
    EXPECT_EQ(s->cells(), dealt);
    EXPECT_EQ(s->sprite_of(this->last), kEmpty);
}

TYPED_TEST(PuzzleLevelTest, ShuffleDealsEveryPieceOnceWithTheBlankLast) {
    auto s = this->open(5);
    s->click("randmize_btn");
    s->tap_cell(this->last - 1);  // the empty cell is elsewhere now
    s->click("SetPre_btn");
    ASSERT_EQ(s->caption("SetPre_btn"), "CONTINUE");
    s->click("randmize_btn");

    std::vector<int> board = s->cells();
    ASSERT_EQ(static_cast<int>(board.size()), this->cells);
    EXPECT_EQ(board.back(), this->last);
    std::vector<int> sorted = board;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < this->cells; ++k) EXPECT_EQ(sorted[static_cast<std::size_t>(k)], k);
    for (int k = 0; k < this->cells; ++k) {
        EXPECT_EQ(s->cell(k).collider().enabled, k != this->last) << "cell " << k;
    }
    EXPECT_EQ(s->sprite_of(this->last), kEmpty);
    this->expect_arrangement(*s, 1);
    EXPECT_EQ(s->caption("SetPre_btn"), "PREVIEW");
    s->click("SetPre_btn");  // shuffled: both flags hold, the preview starts
    EXPECT_EQ(s->caption("SetPre_btn"), "CONTINUE");
    EXPECT_EQ(s->host.of("error"), std::vector<std::string>{});
}

// The deal is the forward Fisher-Yates order of first_list with the blank
// moved last; exactly the odd ones get cells 0 and 1 exchanged, so every
// board is solvable.
TYPED_TEST(PuzzleLevelTest, EveryShuffleIsSolvableAndOnlyOddDealsAreMended) {
    int deals = 0;
    int mended = 0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        auto s = this->open(seed);
        // The engine's own random source, drawn from by nothing but the deals.
        Random r(seed);
        IntList order = list_of(identity(this->cells));
        for (int round = 0; round < 20; ++round) {
            s->puzzle().Randomize();
            std::vector<int> dealt = shuffled(order, r);
            bool odd = inversions(dealt, this->last) % 2 == 1;
            if (odd) std::swap(dealt[0], dealt[1]);
            std::vector<int> board = s->cells();
            ASSERT_EQ(board, dealt) << "seed " << seed << " round " << round;
            ASSERT_EQ(inversions(board, this->last) % 2, 0);
            ++deals;
            mended += odd ? 1 : 0;
        }
        if (seed % 25 == 0) {
            // The parity rule is the whole story: the solver finishes these boards.
            EXPECT_NO_THROW(testing::solve_puzzle(s->cells(), TypeParam::N));
        }
    }
    EXPECT_GT(mended, deals * 45 / 100);
    EXPECT_LT(mended, deals * 55 / 100);
}

TYPED_TEST(PuzzleLevelTest, TapsMoveOnlyANeighbourOfTheEmptyCell) {
    auto s = this->open(3);
    s->click("randmize_btn");
    const SlidingBoard& board = s->board();
    const int last = this->last;
    const int p = board.at(last - 1);
    s->host.take();

    s->tap_cell(last - 1);  // next to the empty cell: moves
    EXPECT_EQ(s->host.take(), std::vector<std::string>{"log: " + std::to_string(last - 1)});
    EXPECT_EQ(board.at(last - 1), last);
    EXPECT_EQ(board.at(last), p);
    EXPECT_FALSE(s->cell(last - 1).collider().enabled);
    EXPECT_TRUE(s->cell(last).collider().enabled);
    EXPECT_EQ(s->sprite_of(last - 1), kEmpty);
    this->expect_arrangement(*s, 1);

    s->tap_cell(last - 1);  // the empty cell has no collider
    EXPECT_EQ(s->host.take(), std::vector<std::string>{});
    EXPECT_FALSE(board.can_move(last - 1));  // and if it were reached, no neighbour holds the blank
    EXPECT_EQ(board.at(last - 1), last);

    std::vector<int> before = s->cells();
    s->tap_cell(0);  // far from the empty cell: logged, nothing moves
    EXPECT_EQ(s->host.take(), std::vector<std::string>{"log: 0"});
    EXPECT_EQ(s->cells(), before);

    Rect c0 = s->cell(0).world_rect();
    const Camera& cam = s->engine->main_camera();
    s->frames.tap(cam.world_to_screen({c0.x + c0.width + 4, c0.y + c0.height / 2}));  // in the gap
    s->frames.tap(cam.world_to_screen({540, 1880}));  // below the board
    EXPECT_EQ(s->host.take(), std::vector<std::string>{});
    EXPECT_EQ(s->cells(), before);

    s->tap_cell(last);  // the piece goes back
    EXPECT_EQ(board.at(last), last);
    EXPECT_EQ(board.at(last - 1), p);
    EXPECT_EQ(s->host.of("error"), std::vector<std::string>{});
}

TYPED_TEST(PuzzleLevelTest, TheWinningMoveShowsThePictureAndOpensTheDialog) {
    puzzle_navigation::puzzle_nav = 6;
    auto s = this->open();
    s->click("randmize_btn");
    const int last = this->last;
    s->solve_but_last();
    ASSERT_TRUE(s->window_titles().empty());

    s->tap_cell(last);
    EXPECT_TRUE(s->board().solved());
    this->expect_solved_picture(*s, 7);
    EXPECT_EQ(s->window_titles(), std::vector<std::string>{"Congratulation"});
    EXPECT_EQ(s->engine->gui().skin().window.font_size, 25);
    EXPECT_EQ(s->engine->gui().skin().label.font_size, 20);
    EXPECT_EQ(s->engine->gui().skin().button.font_size, 40);
    EXPECT_EQ(s->caption("SetPre_btn"), "PREVIEW");

    // The board still plays under the dialog, and the dialog stays.
    s->tap_cell(last - 1);
    EXPECT_FALSE(s->board().solved());
    s->frames.run();
    EXPECT_EQ(s->window_titles(), std::vector<std::string>{"Congratulation"});
    // So does a shuffle from the screen's own button.
    s->click("randmize_btn");
    EXPECT_EQ(s->window_titles(), std::vector<std::string>{"Congratulation"});
}

TYPED_TEST(PuzzleLevelTest, LevelDialogButtonsLoadTheirLevelWithTheSamePicture) {
    const std::vector<std::pair<std::string, int>> rows{{"EASY", shell::kEasyScene},
                                                        {"Hard", shell::kHardScene},
                                                        {"VERY Hard", shell::kVeryHardScene}};
    for (const auto& [button, scene] : rows) {
        puzzle_navigation::puzzle_nav = 8;
        auto s = this->open();
        s->click("randmize_btn");
        s->click("level_btn");
        EXPECT_EQ(s->window_titles(), std::vector<std::string>{"CHANGE LEVEL"});
        EXPECT_EQ(s->engine->gui().skin().window.font_size, 30);
        s->press(button);
        s->frames.run();
        ASSERT_EQ(s->engine->current_scene(), scene) << button;
        // A fresh screen: unshuffled, picture 9, no dialog.
        EXPECT_EQ(s->board().count(), 0);
        EXPECT_EQ(s->sprite_of(0), piece(9, 0));
        EXPECT_TRUE(s->window_titles().empty());
        // Its first shuffle deals from the order 0, 1, ... N*N-1 again; the
        // random source goes on from the old screen's shuffle.
        Random r(1);
        IntList old_order = list_of(identity(this->cells));
        shuffled(old_order, r);
        const int n = s->board().size();
        IntList order = list_of(identity(n * n));
        SlidingBoard want(n);
        want.shuffle(order, [&](int min, int max) { return r.range(min, max); });
        s->click("randmize_btn");
        EXPECT_EQ(s->board(), want) << button;
        EXPECT_EQ(s->host.of("error"), std::vector<std::string>{});
    }
}

// --- the preview toggle ---

struct PreviewRow {
    const char* caption;
    bool checkbtn;
    bool checkbtn1;
    bool shows_picture;  // else the board map's arrangement
    const char* caption_after;
    bool checkbtn1_after;
};

class PreviewTable : public ::testing::TestWithParam<PreviewRow> {};

// The rule for every row; on the screen for the rows a running screen
// reaches (`checkbtn` is false only before the press at scene start), with
// `checkbtn1` as a shuffle leaves it.
TEST_P(PreviewTable, OnePressGivesTheRowsOutcome) {
    const PreviewRow& row = GetParam();
    const PreviewPress press = preview_press(row.caption, row.checkbtn, row.checkbtn1);
    EXPECT_EQ(!press.ends_preview, row.shows_picture);
    const std::string after = press.to_continue    ? "CONTINUE"
                              : press.ends_preview ? "PREVIEW"
                                                   : row.caption;
    EXPECT_EQ(after, row.caption_after);
    // Cleared for the moment by a press on "CONTINUE", and set again unless
    // the caption turns to "CONTINUE".
    const bool checkbtn_after = press.to_continue ? !press.ends_preview && row.checkbtn : true;
    EXPECT_TRUE(checkbtn_after);
    if (!row.checkbtn) return;

    puzzle_navigation::puzzle_nav = 1;
    PuzzleScreen s(shell::kEasyScene, 4);
    if (row.checkbtn1) s.click("randmize_btn");
    s.engine->find("SetPre_btn")->find_text_in_children()->set_text(row.caption);
    s.click("SetPre_btn");
    if (row.shows_picture || !row.checkbtn1) {
        // Unshuffled, the empty board map draws nothing: the picture stays.
        for (int k = 0; k < 9; ++k) EXPECT_EQ(s.sprite_of(k), piece(2, k));
    } else {
        for (int k = 0; k < 9; ++k) {
            const int p = s.board().at(k);
            EXPECT_EQ(s.sprite_of(k), p == 8 ? kEmpty : piece(2, p));
        }
    }
    EXPECT_EQ(s.caption("SetPre_btn"), row.caption_after);
    // checkbtn1 as it was: shuffled or not, the next press on "PREVIEW" tells.
    s.engine->find("SetPre_btn")->find_text_in_children()->set_text("PREVIEW");
    s.click("SetPre_btn");
    EXPECT_EQ(s.caption("SetPre_btn"), row.checkbtn1_after ? "CONTINUE" : "PREVIEW");
    puzzle_navigation::puzzle_nav = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PreviewTable,
    ::testing::Values(PreviewRow{"CONTINUE", true, true, false, "PREVIEW", true},
                      PreviewRow{"CONTINUE", false, false, false, "PREVIEW", false},
                      PreviewRow{"PREVIEW", true, true, true, "CONTINUE", true},
                      PreviewRow{"continue", true, true, true, "CONTINUE", true},
                      PreviewRow{"PREVIEW", true, false, true, "PREVIEW", false},
                      PreviewRow{"PREVIEW", false, true, true, "PREVIEW", true},
                      PreviewRow{"PREVIEW", false, false, true, "PREVIEW", false}));

TEST(PuzzlePreview, PressesAlternateOnceShuffledAndAWinKeepsTheCaption) {
    PuzzleScreen s(shell::kEasyScene, 2);
    s.click("SetPre_btn");  // unshuffled: stays "PREVIEW" however often
    s.click("SetPre_btn");
    EXPECT_EQ(s.caption("SetPre_btn"), "PREVIEW");

    s.click("randmize_btn");
    std::vector<std::string> captions;
    std::vector<std::string> last_cell;
    for (int i = 0; i < 3; ++i) {
        s.click("SetPre_btn");
        captions.push_back(s.caption("SetPre_btn"));
        last_cell.push_back(s.sprite_of(8));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"CONTINUE", "PREVIEW", "CONTINUE"}));
    EXPECT_EQ(last_cell, (std::vector<std::string>{piece(1, 8), kEmpty, piece(1, 8)}));

    // Won while previewing: the caption stays, and the next press shows the
    // solved board map, blank and all.
    s.solve_but_last();
    s.tap_cell(8);
    EXPECT_EQ(s.window_titles(), std::vector<std::string>{"Congratulation"});
    EXPECT_EQ(s.caption("SetPre_btn"), "CONTINUE");
    s.click("SetPre_btn");
    EXPECT_EQ(s.caption("SetPre_btn"), "PREVIEW");
    EXPECT_EQ(s.sprite_of(8), kEmpty);
    s.click("SetPre_btn");
    EXPECT_EQ(s.caption("SetPre_btn"), "CONTINUE");
    EXPECT_EQ(s.sprite_of(8), piece(1, 8));
    s.click("randmize_btn");
    EXPECT_EQ(s.caption("SetPre_btn"), "PREVIEW");
}

// --- cell 5 ---

struct Cell5Row {
    int scene;
    int cells;
    bool markers;
    std::vector<int> between;  // taps that move the empty cell before the second round
    std::array<bool, 2> moves;
};

class Cell5Output : public ::testing::TestWithParam<Cell5Row> {};

TEST_P(Cell5Output, DumpsTheBoardAsBeforeTheMove) {
    const Cell5Row& row = GetParam();
    PuzzleScreen s(row.scene, 11);
    s.click("randmize_btn");
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            for (int k : row.between) s.tap_cell(k);
        }
        std::vector<int> before = s.cells();
        s.host.take();
        s.tap_cell(5);
        std::vector<std::string> want{"log: 5"};
        if (row.markers) want.push_back("log: -------------------before----------");
        for (int k = 0; k < row.cells; ++k) {
            want.push_back("log: " + std::to_string(k) + " " +
                           std::to_string(before[static_cast<std::size_t>(k)]));
        }
        if (row.markers) want.push_back("log: -------------------new----------");
        EXPECT_EQ(s.host.take(), want) << "round " << round;
        EXPECT_EQ(s.board().at(5) == row.cells - 1, row.moves[static_cast<std::size_t>(round)])
            << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Cell5Output,
    ::testing::Values(Cell5Row{shell::kEasyScene, 9, true, {4, 3}, {true, false}},
                      Cell5Row{shell::kHardScene, 16, false, {11, 7, 6}, {false, true}},
                      Cell5Row{
                          shell::kVeryHardScene, 25, false, {19, 14, 9, 8, 7, 6}, {false, true}}));

// --- dialogs and exits ---

TEST(PuzzleDialogs, RestartExitCancelAndBack) {
    PuzzleScreen s(shell::kHardScene, 6);
    s.puzzle().Open();
    s.frames.run();
    EXPECT_EQ(s.window_titles(), std::vector<std::string>{"Congratulation"});

    s.press("Restart");  // closes, and deals a board
    EXPECT_EQ(s.board().count(), 16);
    EXPECT_EQ(s.caption("SetPre_btn"), "PREVIEW");
    s.frames.run();
    EXPECT_TRUE(s.window_titles().empty());

    // Both dialogs at once: requested in order, both with id 0.
    s.puzzle().Open();
    s.click("level_btn");
    EXPECT_EQ(s.window_titles(), (std::vector<std::string>{"Congratulation", "CHANGE LEVEL"}));
    for (const auto& w : s.engine->gui().last_windows()) EXPECT_EQ(w.id, 0);
    EXPECT_EQ(s.engine->gui().skin().window.font_size, 30);
    s.press("CANCEL");
    s.frames.run();
    EXPECT_EQ(s.window_titles(), std::vector<std::string>{"Congratulation"});
    EXPECT_EQ(s.engine->current_scene(), shell::kHardScene);

    s.press("Exit");
    s.frames.run();
    EXPECT_EQ(s.engine->current_scene(), shell::kMenuScene);
    EXPECT_EQ(s.host.of("error"), std::vector<std::string>{});

    PuzzleScreen b(shell::kVeryHardScene);
    b.host.take();
    b.click("back_btn");
    EXPECT_EQ(b.host.of("log"), std::vector<std::string>{"Run"});
    b.frames.run();
    EXPECT_EQ(b.engine->current_scene(), shell::kMenuScene);
}

struct RectRow {
    int width;
    Rect level;           // LEVEL as drawn on a screen of width x 1920
    Rect win_on_small;    // both as drawn on 700x701 later
    Rect level_on_small;
};

// The rectangles are made from the screen at the scene's start, halving
// with truncation, and stand where they fit; a window that does not fit the
// screen, as made or after the screen changed, is kept on it by the GUI and
// the controller keeps what it was drawn at.
TEST(PuzzleDialogs, RectanglesUseTruncatingHalvingAndStandWhereTheyFit) {
    for (const RectRow& row :
         {RectRow{1080, {415, 860, 250, 300}, {440, 501, 200, 200}, {415, 401, 250, 300}},
          RectRow{1081, {415, 860, 250, 300}, {440, 501, 200, 200}, {415, 401, 250, 300}},
          RectRow{199, {0, 860, 199, 300}, {0, 501, 200, 200}, {0, 401, 199, 300}},
          RectRow{150, {0, 860, 150, 300}, {0, 501, 200, 200}, {0, 401, 150, 300}}}) {
        PuzzleScreen s(shell::kEasyScene, 1, row.width, 1920);
        s.puzzle().Open1();
        s.frames.run();
        ASSERT_EQ(s.engine->gui().last_windows().size(), 1u);
        EXPECT_EQ(s.engine->gui().last_windows()[0].rect, row.level) << row.width;
        s.press("CANCEL");
        s.frames.width = 700;
        s.frames.height = 701;
        s.puzzle().Open();
        s.puzzle().Open1();
        s.frames.run();
        ASSERT_EQ(s.engine->gui().last_windows().size(), 2u);
        EXPECT_EQ(s.engine->gui().last_windows()[0].rect, row.win_on_small) << row.width;
        EXPECT_EQ(s.engine->gui().last_windows()[1].rect, row.level_on_small) << row.width;
    }
}

// --- bad scene data ---

struct BadScene {
    const char* what;
    std::string fields;   // the controller's fields
    std::string objects;  // the scene's other objects
    const char* error;    // the first error line
};

std::string grid_set(int count) {
    std::string s = "[";
    for (int i = 0; i < count; ++i) {
        s += (i ? ", " : "") + std::string("\"images/grid.png#") + std::to_string(i) + "\"";
    }
    return s + "]";
}

std::string fixture_cells(int count, bool colliders) {
    std::string s;
    for (int k = 0; k < count; ++k) {
        s += (k ? ", " : "") + std::string(R"({"name": "c)") + std::to_string(k) +
             R"(", "position": [)" + std::to_string(k % 3 * 100) + ", " +
             std::to_string(k / 3 * 100) + R"(], "size": [90, 90], "sprite": "")" +
             (colliders || k != 3 ? R"(, "collider": true})" : "}");
    }
    return s;
}

std::string buttons(bool captions) {
    std::string cap = captions ? R"(, "children": [{"name": "t", "text": {"text": "x"}}])" : "";
    return R"({"name": "SetPre_btn", "position": [100, 900], "size": [100, 100], "button": {})" +
           cap + R"(}, {"name": "randmize_btn", "position": [300, 900], "size": [100, 100],
           "button": {"onClick": [{"class": "puzzle_easy", "action": "Randomize"}]})" +
           cap + "}";
}

const std::string kGoodFields = R"("puzzle1": )" + grid_set(9) + R"(, "lastSpritr": )" +
                                grid_set(1) + R"(, "SetPre_btn": "SetPre_btn",
    "randmize_btn": "randmize_btn", "playing_puzzle": "playing_puzzle")";

std::string board(int cells, bool colliders) {
    return R"({"name": "playing_puzzle", "position": [400, 400], "children": [)" +
           fixture_cells(cells, colliders) + "]}";
}

class BadSceneData : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneData, FailsWithAClearMessageAndTheScreenStaysUp) {
    const BadScene& c = GetParam();
    scene::Registry registry;
    register_classes(registry);
    testing::TextSceneLoader loader(registry);
    loader.scenes[0] = R"({"version": 1, "grids": {"images/grid.png": [3, 3]}, "objects": [)" +
                       c.objects + R"(, {"name": "puzzle", "controllers": [{"class": "puzzle_easy",
                       "fields": {)" +
                       c.fields + "}}]}]}";
    testing::RecordingHost host;
    Engine engine(host, loader, 1);
    testing::Frames frames{engine};
    frames.run();
    ASSERT_EQ(engine.scene_error(), std::nullopt);
    // Nothing takes the app down: a shuffle, taps, preview presses.
    if (GameObject* r = engine.find("randmize_btn")) engine.queue_click(r->button());
    frames.run();
    if (GameObject* p = engine.find("playing_puzzle/#0")) frames.tap_object(p->path());
    frames.tap({500, 500});
    if (GameObject* b = engine.find("SetPre_btn")) engine.queue_click(b->button());
    frames.run(3);
    auto errors = host.of("error");
    ASSERT_FALSE(errors.empty()) << c.what;
    EXPECT_EQ(errors.front(), c.error) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneData,
    ::testing::Values(
        BadScene{"no board root",
                 R"("puzzle1": )" + grid_set(9) + R"(, "lastSpritr": )" + grid_set(1) +
                     R"(, "SetPre_btn": "SetPre_btn", "randmize_btn": "randmize_btn")",
                 buttons(true), "puzzle_easy.Start: the field playing_puzzle refers to no object"},
        BadScene{"short picture set",
                 R"("puzzle1": )" + grid_set(5) + R"(, "lastSpritr": )" + grid_set(1) +
                     R"(, "SetPre_btn": "SetPre_btn", "randmize_btn": "randmize_btn",
                     "playing_puzzle": "playing_puzzle")",
                 buttons(true) + ", " + board(9, true),
                 "puzzle_easy.Start: the sprite array puzzle1 has no entry 5 (it has 5)"},
        BadScene{"too few cells", kGoodFields, buttons(true) + ", " + board(4, true),
                 "puzzle_easy.Start: object 'playing_puzzle' has no child 4"},
        BadScene{"cell without a collider", kGoodFields, buttons(true) + ", " + board(9, false),
                 "puzzle_easy.Randomize: object 'playing_puzzle/c3' has no 2D collider"},
        BadScene{"no preview button",
                 R"("puzzle1": )" + grid_set(9) + R"(, "lastSpritr": )" + grid_set(1) +
                     R"(, "randmize_btn": "randmize_btn", "playing_puzzle": "playing_puzzle")",
                 buttons(true) + ", " + board(9, true),
                 "puzzle_easy.Start: the field SetPre_btn refers to no button"},
        BadScene{"button without a caption", kGoodFields, buttons(false) + ", " + board(9, true),
                 "puzzle_easy.Start: the button SetPre_btn has no caption text"}));

TEST(PuzzlePicture, PuzzleNavPicksTheSetAndAnUnknownOneShowsNoPicture) {
    for (int nav : {0, 9}) {
        puzzle_navigation::puzzle_nav = nav;
        PuzzleScreen s(shell::kEasyScene);
        EXPECT_EQ(s.sprite_of(0), piece(nav + 1, 0));
        EXPECT_EQ(s.sprite_of(8), piece(nav + 1, 8));
    }
    puzzle_navigation::puzzle_nav = 10;
    PuzzleScreen s(shell::kEasyScene);
    EXPECT_EQ(s.host.of("error"),
              std::vector<std::string>{
                  "puzzle_easy.Start: the sprite array lastSpritr has no entry 10 (it has 10)"});
    s.click("randmize_btn");
    for (int k = 0; k < 9; ++k) EXPECT_EQ(s.sprite_of(k), "");
    puzzle_navigation::puzzle_nav = 0;
}

}  // namespace
}  // namespace pr
