#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "app.hpp"
#include "classes.hpp"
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

std::vector<int> map_of(IntTable& t) {
    std::vector<int> out;
    for (int k = 0; k < t.count(); ++k) out.push_back(t.at(k));
    return out;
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

    // Every cell shows the piece the board map holds for it.
    static void expect_arrangement(PuzzleScreen& s) {
        auto in = s.peek();
        for (int k = 0; k < cells; ++k) {
            EXPECT_EQ(s.cell(k).sprite_renderer().sprite,
                      in.Playing_S_puzzle()[static_cast<std::size_t>(in.random().at(k))])
                << "cell " << k;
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

TYPED_TEST(PuzzleLevelTest, NeighbourTablesHoldExactlyTheGridNeighbours) {
    const int n = TypeParam::N;
    ASSERT_EQ(static_cast<int>(TypeParam::neighbours.size()), this->cells);
    for (int k = 0; k < this->cells; ++k) {
        std::vector<int> want;
        for (int j = 0; j < this->cells; ++j) {
            bool row_pair = j / n == k / n && std::abs(j % n - k % n) == 1;
            bool col_pair = j % n == k % n && std::abs(j / n - k / n) == 1;
            if (row_pair || col_pair) want.push_back(j);
        }
        std::vector<int> got = TypeParam::neighbours[static_cast<std::size_t>(k)];
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << "cell " << k;
    }
}

TYPED_TEST(PuzzleLevelTest, SceneStartShowsTheSolvedPictureAndTapsDoNothing) {
    puzzle_navigation::puzzle_nav = 3;
    auto s = this->open();
    ASSERT_NE(dynamic_cast<TypeParam*>(&s->puzzle()), nullptr);
    auto in = s->peek();
    EXPECT_EQ(in.random().count(), 0);
    EXPECT_FALSE(in.winchecker());
    std::vector<int> order(static_cast<std::size_t>(this->cells));
    std::iota(order.begin(), order.end(), 0);
    EXPECT_EQ(in.first_list().items(), order);
    EXPECT_EQ(s->caption("SetPre_btn"), "PREVIEW");
    EXPECT_EQ(s->caption("randmize_btn"), "RANDOMIZE");
    EXPECT_TRUE(in.checkbtn());
    EXPECT_FALSE(in.checkbtn1());
    EXPECT_FALSE(in.show());
    EXPECT_FALSE(in.show1());
    // Picture 4: the set in play ends with the empty place, the board with the real last piece.
    EXPECT_EQ(in.Playing_S_puzzle().back().name(), kEmpty);
    this->expect_solved_picture(*s, 4);
    EXPECT_EQ((in.windowRect()), (Rect{440, 860, 200, 200}));
    EXPECT_EQ((in.windowRect1()), (Rect{415, 860, 250, 300}));

    s->host.take();
    for (int k : {0, 1, this->last}) s->tap_cell(k);
    in.setsprite();
    in.print_value();
    EXPECT_EQ(s->host.take(), std::vector<std::string>{});
    this->expect_solved_picture(*s, 4);
    EXPECT_TRUE(s->window_titles().empty());
}

TYPED_TEST(PuzzleLevelTest, ShuffleDealsEveryPieceOnceWithTheBlankLast) {
    auto s = this->open(5);
    s->click("randmize_btn");
    s->tap_cell(this->last - 1);  // the empty cell is elsewhere now
    s->click("SetPre_btn");
    ASSERT_EQ(s->caption("SetPre_btn"), "CONTINUE");
    s->click("randmize_btn");

    auto in = s->peek();
    std::vector<int> board = map_of(in.random());
    ASSERT_EQ(static_cast<int>(board.size()), this->cells);
    EXPECT_EQ(board.back(), this->last);
    std::vector<int> sorted = board;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < this->cells; ++k) EXPECT_EQ(sorted[static_cast<std::size_t>(k)], k);
    for (int k = 0; k < this->cells; ++k) {
        EXPECT_EQ(s->cell(k).collider().enabled, k != this->last) << "cell " << k;
    }
    EXPECT_EQ(s->sprite_of(this->last), kEmpty);
    this->expect_arrangement(*s);
    EXPECT_EQ(s->caption("SetPre_btn"), "PREVIEW");
    EXPECT_TRUE(in.checkbtn());
    EXPECT_TRUE(in.checkbtn1());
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
        auto in = s->peek();
        for (int round = 0; round < 20; ++round) {
            s->puzzle().Randomize();
            std::vector<int> dealt = in.first_list().items();
            auto blank = std::find(dealt.begin(), dealt.end(), this->last);
            std::iter_swap(blank, dealt.end() - 1);
            bool odd = inversions(dealt, this->last) % 2 == 1;
            if (odd) std::swap(dealt[0], dealt[1]);
            std::vector<int> board = map_of(in.random());
            ASSERT_EQ(board, dealt) << "seed " << seed << " round " << round;
            ASSERT_EQ(inversions(board, this->last) % 2, 0);
            ++deals;
            mended += odd ? 1 : 0;
        }
        if (seed % 25 == 0) {
            // The parity rule is the whole story: the solver finishes these boards.
            EXPECT_NO_THROW(testing::solve_puzzle(map_of(in.random()), TypeParam::N));
        }
    }
    EXPECT_GT(mended, deals * 45 / 100);
    EXPECT_LT(mended, deals * 55 / 100);
}

TYPED_TEST(PuzzleLevelTest, TapsMoveOnlyANeighbourOfTheEmptyCell) {
    auto s = this->open(3);
    s->click("randmize_btn");
    auto in = s->peek();
    const int last = this->last;
    const int p = in.random().at(last - 1);
    s->host.take();

    s->tap_cell(last - 1);  // next to the empty cell: moves
    EXPECT_EQ(s->host.take(), std::vector<std::string>{"log: " + std::to_string(last - 1)});
    EXPECT_EQ(in.random().at(last - 1), last);
    EXPECT_EQ(in.random().at(last), p);
    EXPECT_FALSE(s->cell(last - 1).collider().enabled);
    EXPECT_TRUE(s->cell(last).collider().enabled);
    EXPECT_EQ(s->sprite_of(last - 1), kEmpty);
    this->expect_arrangement(*s);

    s->tap_cell(last - 1);  // the empty cell has no collider
    EXPECT_EQ(s->host.take(), std::vector<std::string>{});
    in.click_check(last - 1);  // and if it were reached, no neighbour holds the blank
    EXPECT_EQ(in.random().at(last - 1), last);

    std::vector<int> before = map_of(in.random());
    s->tap_cell(0);  // far from the empty cell: logged, nothing moves
    EXPECT_EQ(s->host.take(), std::vector<std::string>{"log: 0"});
    EXPECT_EQ(map_of(in.random()), before);

    Rect c0 = s->cell(0).world_rect();
    const Camera& cam = s->engine->main_camera();
    s->frames.tap(cam.world_to_screen({c0.x + c0.width + 4, c0.y + c0.height / 2}));  // in the gap
    s->frames.tap(cam.world_to_screen({540, 1880}));  // below the board
    EXPECT_EQ(s->host.take(), std::vector<std::string>{});
    EXPECT_EQ(map_of(in.random()), before);

    s->tap_cell(last);  // the piece goes back
    EXPECT_EQ(in.random().at(last), last);
    EXPECT_EQ(in.random().at(last - 1), p);
    EXPECT_EQ(s->host.of("error"), std::vector<std::string>{});
}

TYPED_TEST(PuzzleLevelTest, TheWinningMoveShowsThePictureAndOpensTheDialog) {
    puzzle_navigation::puzzle_nav = 6;
    auto s = this->open();
    s->click("randmize_btn");
    auto in = s->peek();
    const int last = this->last;
    std::vector<int> one_off(static_cast<std::size_t>(this->cells));
    std::iota(one_off.begin(), one_off.end(), 0);
    std::swap(one_off[static_cast<std::size_t>(last - 1)], one_off[static_cast<std::size_t>(last)]);
    in.arrange(one_off);

    s->tap_cell(last);
    EXPECT_TRUE(in.winchecker());
    EXPECT_TRUE(in.show());
    this->expect_solved_picture(*s, 7);
    EXPECT_EQ(s->window_titles(), std::vector<std::string>{"Congratulation"});
    EXPECT_EQ(s->engine->gui().skin().window.font_size, 25);
    EXPECT_EQ(s->engine->gui().skin().label.font_size, 20);
    EXPECT_EQ(s->engine->gui().skin().button.font_size, 40);
    EXPECT_EQ(s->caption("SetPre_btn"), "PREVIEW");

    // The board still plays under the dialog, and the dialog stays.
    s->tap_cell(last - 1);
    EXPECT_FALSE(in.winchecker());
    EXPECT_TRUE(in.show());
    s->frames.run();
    EXPECT_EQ(s->window_titles(), std::vector<std::string>{"Congratulation"});
    // So does a shuffle from the screen's own button.
    s->click("randmize_btn");
    EXPECT_TRUE(in.show());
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
        EXPECT_FALSE(s->peek().show1());
        s->frames.run();
        ASSERT_EQ(s->engine->current_scene(), scene) << button;
        // A fresh screen: unshuffled, picture 9.
        EXPECT_EQ(s->peek().random().count(), 0);
        std::vector<int> order(s->peek().first_list().items().size());
        std::iota(order.begin(), order.end(), 0);
        EXPECT_EQ(s->peek().first_list().items(), order);
        EXPECT_EQ(s->sprite_of(0), piece(9, 0));
        EXPECT_TRUE(s->window_titles().empty());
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

TEST_P(PreviewTable, OnePressGivesTheRowsOutcome) {
    const PreviewRow& row = GetParam();
    puzzle_navigation::puzzle_nav = 1;
    PuzzleScreen s(shell::kEasyScene, 4);
    s.click("randmize_btn");
    auto in = s.peek();
    s.engine->find("SetPre_btn")->find_text_in_children()->set_text(row.caption);
    in.checkbtn() = row.checkbtn;
    in.checkbtn1() = row.checkbtn1;
    in.setsprite();

    s.click("SetPre_btn");
    if (row.shows_picture) {
        for (int k = 0; k < 9; ++k) EXPECT_EQ(s.sprite_of(k), piece(2, k));
    } else {
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(s.cell(k).sprite_renderer().sprite,
                      in.Playing_S_puzzle()[static_cast<std::size_t>(in.random().at(k))]);
        }
    }
    EXPECT_EQ(s.caption("SetPre_btn"), row.caption_after);
    EXPECT_TRUE(in.checkbtn());
    EXPECT_EQ(in.checkbtn1(), row.checkbtn1_after);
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
    auto in = s.peek();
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
    in.arrange({0, 1, 2, 3, 4, 5, 6, 8, 7});
    s.tap_cell(8);
    EXPECT_TRUE(in.show());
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
    auto in = s.peek();
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            for (int k : row.between) s.tap_cell(k);
        }
        std::vector<int> before = map_of(in.random());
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
        EXPECT_EQ(in.random().at(5) == row.cells - 1, row.moves[static_cast<std::size_t>(round)])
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
    auto in = s.peek();
    s.puzzle().Open();
    s.frames.run();
    EXPECT_EQ(s.window_titles(), std::vector<std::string>{"Congratulation"});

    s.press("Restart");  // closes, and deals a board
    EXPECT_FALSE(in.show());
    EXPECT_EQ(in.random().count(), 16);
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
    EXPECT_FALSE(in.show1());
    s.frames.run();
    EXPECT_EQ(s.window_titles(), std::vector<std::string>{"Congratulation"});
    EXPECT_EQ(s.engine->current_scene(), shell::kHardScene);

    s.press("Exit");
    EXPECT_FALSE(in.show());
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
    Rect win;
    Rect level;
    Rect win_on_700x701;  // where the GUI keeps it once the screen is that small
};

// The rectangles are made from the screen at creation and stand while they
// fit; a window open across a change of screen that no longer fits is kept
// on the screen by the GUI, and the controller keeps what it was drawn at.
TEST(PuzzleDialogs, RectanglesUseTruncatingHalvingAndStayPutWhereTheyFit) {
    for (const RectRow& row :
         {RectRow{1080, {440, 860, 200, 200}, {415, 860, 250, 300}, {440, 501, 200, 200}},
          RectRow{1081, {440, 860, 200, 200}, {415, 860, 250, 300}, {440, 501, 200, 200}},
          RectRow{199, {0, 860, 200, 200}, {-25, 860, 250, 300}, {0, 501, 200, 200}},
          RectRow{150, {-25, 860, 200, 200}, {-50, 860, 250, 300}, {0, 501, 200, 200}}}) {
        PuzzleScreen s(shell::kEasyScene, 1, row.width, 1920);
        auto in = s.peek();
        EXPECT_EQ(in.windowRect(), row.win) << row.width;
        EXPECT_EQ(in.windowRect1(), row.level) << row.width;
        s.frames.width = 1600;
        s.frames.height = 1200;
        s.puzzle().Open();
        s.frames.run();
        ASSERT_EQ(s.engine->gui().last_windows().size(), 1u);
        if (row.win.x >= 0) {
            EXPECT_EQ(in.windowRect(), row.win) << row.width << ": it fits, so it stays";
            EXPECT_EQ(s.engine->gui().last_windows()[0].rect, row.win);
        }
        s.frames.width = 700;
        s.frames.height = 701;
        s.frames.run();
        EXPECT_EQ(in.windowRect(), row.win_on_700x701) << row.width;
        EXPECT_EQ(s.engine->gui().last_windows()[0].rect, row.win_on_700x701);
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
