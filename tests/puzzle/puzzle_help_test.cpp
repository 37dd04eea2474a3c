#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/solver.hpp"
#include "puzzle_screen.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

using testing::PuzzleScreen;

struct Level {
    int scene;
    int n;
};
const Level kLevels[] = {
    {shell::kEasyScene, 3}, {shell::kHardScene, 4}, {shell::kVeryHardScene, 5}};

std::vector<int> board_of(PuzzleScreen& s, int n) {
    std::vector<int> b = s.cells();
    EXPECT_EQ(static_cast<int>(b.size()), n * n);
    return b;
}

// Everything a move could change: the map, each cell's picture and collider.
std::vector<std::string> look_of(PuzzleScreen& s, int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n * n; ++k) {
        out.push_back(std::to_string(s.board().at(k)) + " " + s.sprite_of(k) + " " +
                      (s.cell(k).collider().enabled ? "on" : "off"));
    }
    return out;
}

int empty_cell(PuzzleScreen& s, int n) {
    EXPECT_EQ(s.board().size(), n);
    return s.board().empty_cell();
}

bool shown(PuzzleScreen& s, const std::string& name) {
    return s.engine->find(name)->active_in_hierarchy();
}

// The cells that were tapped, as the log tells them (a tap's own line is the
// bare cell number; the cell 5 dump's lines carry a space).
std::vector<int> taps_in(const std::vector<std::string>& logs) {
    std::vector<int> out;
    for (const std::string& l : logs) {
        if (!l.empty() && l.find_first_not_of("0123456789") == std::string::npos) {
            out.push_back(std::stoi(l));
        }
    }
    return out;
}

// A board a few moves from solved, so that the shortest plan is known: the
// board is solved by taps, then `moves` are tapped.
void near_solved(PuzzleScreen& s, int n, const std::vector<int>& moves) {
    s.solve_then(moves);
    solver::Board b;
    for (int k = 0; k < n * n; ++k) b.push_back(k);
    for (int cell : moves) b = solver::after_tap(b, n, cell);
    ASSERT_EQ(s.cells(), b);
}

TEST(PuzzleHint, HiddenUntilThereIsABoardToSolveAndWhilePreviewing) {
    PuzzleScreen s(shell::kHardScene);
    EXPECT_FALSE(shown(s, "hint"));
    EXPECT_FALSE(shown(s, "showme"));
    EXPECT_FALSE(shown(s, "undo"));
    s.click("randmize_btn");
    EXPECT_TRUE(shown(s, "hint"));
    EXPECT_TRUE(shown(s, "showme"));
    EXPECT_FALSE(shown(s, "undo"));  // nothing to take back yet
    s.click("SetPre_btn");
    ASSERT_EQ(s.caption("SetPre_btn"), "CONTINUE");
    EXPECT_FALSE(shown(s, "hint"));
    EXPECT_FALSE(shown(s, "showme"));
    s.click("SetPre_btn");
    EXPECT_TRUE(shown(s, "hint"));
}

TEST(PuzzleHint, MovesNothingAndNamesAPieceWhoseMoveShortensTheSolution) {
    // 3x3 from a shuffle; 4x4 from a board 14 moves out, solved shortest in time.
    for (const Level& level : {kLevels[0], kLevels[1]}) {
        PuzzleScreen s(level.scene, 3);
        const int n = level.n;
        s.click("randmize_btn");
        if (n == 4) {
            near_solved(s, n, {14, 10, 9, 5, 6, 7, 11, 10, 14, 13, 9, 10, 14, 15});
            s.frames.run(120);  // the tables are built a slice a frame
        }
        auto before = look_of(s, n);
        auto board = board_of(s, n);
        s.host.take();
        s.click("hint");
        EXPECT_EQ(look_of(s, n), before);
        EXPECT_TRUE(s.host.of("log").empty());
        ASSERT_TRUE(shown(s, "hint_glow"));

        GameObject* glow = s.engine->find("hint_glow");
        int hinted = -1;
        for (int k = 0; k < n * n; ++k) {
            Vec2 at = s.cell(k).world_position();
            if (at.x == glow->position.x && at.y == glow->position.y) hinted = k;
        }
        ASSERT_GE(hinted, 0);
        EXPECT_EQ(s.engine->find("hint_glow/hint_piece")->sprite_renderer().sprite.name(),
                  s.sprite_of(hinted));
        auto after = solver::after_tap(board, n, hinted);
        ASSERT_NE(after, board) << "the hinted piece is not next to the empty cell";
        if (n == 3) {
            EXPECT_EQ(solver::solve_3x3(after)->taps.size() + 1,
                      solver::solve_3x3(board)->taps.size());
        } else {
            solver::PatternTables tables;
            tables.build(SIZE_MAX);
            EXPECT_EQ(solver::solve_4x4_optimal(after, tables)->taps.size() + 1,
                      solver::solve_4x4_optimal(board, tables)->taps.size());
        }
        // The glow goes after about a second, still having moved nothing.
        s.frames.run(70);
        EXPECT_FALSE(shown(s, "hint_glow"));
        EXPECT_EQ(look_of(s, n), before);
    }
}

TEST(PuzzleShowMe, SolvesEveryLevelByTheTapsATapWouldMake) {
    for (const Level& level : kLevels) {
        PuzzleScreen shown_by(level.scene, 7);
        shown_by.click("randmize_btn");
        shown_by.host.take();
        shown_by.click("showme");
        shown_by.frames.run(60 * 80);
        const auto lines = shown_by.host.take();
        // Solved, but not by the child: no praise, no dialog.
        EXPECT_TRUE(shown_by.board().solved()) << level.n;
        EXPECT_TRUE(shown_by.window_titles().empty());

        std::vector<std::string> logs;
        for (const auto& l : lines) {
            if (l.rfind("log: ", 0) == 0) logs.push_back(l.substr(5));
        }
        auto taps = taps_in(logs);
        ASSERT_FALSE(taps.empty());
        PuzzleScreen tapped_by(level.scene, 7);
        tapped_by.click("randmize_btn");
        tapped_by.host.take();
        for (int k : taps) tapped_by.tap_cell(k);
        EXPECT_EQ(tapped_by.host.of("log"), logs) << level.n;
        EXPECT_EQ(tapped_by.window_titles(), std::vector<std::string>{"Congratulation"});
    }
}

// However long the plan, show-me is done within 20 s of game time, and it
// ends on a quiet word: no count of moves, no celebration, no win dialog.
TEST(PuzzleShowMe, FinishesAVeryHardBoardWithinTwentySecondsAndCountsNothing) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        PuzzleScreen s(shell::kVeryHardScene, seed);
        s.click("randmize_btn");
        s.frames.run(60);
        s.click("showme");
        s.frames.run(20 * 60 - 1);
        EXPECT_TRUE(s.board().solved()) << seed;
        const std::string said = s.engine->find("moves")->find_text()->text();
        EXPECT_EQ(said.find_first_of("0123456789"), std::string::npos) << said;
        EXPECT_EQ(said.find("Moves"), std::string::npos) << said;
        EXPECT_FALSE(s.engine->presentation().celebrating()) << seed;
        EXPECT_TRUE(s.window_titles().empty()) << seed;
    }
}

// Show-me asked for at once after a 4x4 shuffle, before the pattern tables
// are built, plans again once they are: it takes about as many moves as one
// asked for later.
TEST(PuzzleShowMe, AskedBeforeTheTablesAreReadyPlansAgainOnceTheyAre) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        auto moves_to_solve = [seed](int frames_before) {
            PuzzleScreen s(shell::kHardScene, seed);
            s.click("randmize_btn");
            s.frames.run(frames_before);
            s.host.take();
            s.click("showme");
            s.frames.run(30 * 60);
            EXPECT_TRUE(s.board().solved()) << seed;
            return taps_in(s.host.of("log")).size();
        };
        const std::size_t early = moves_to_solve(0);
        const std::size_t late = moves_to_solve(3 * 60);
        EXPECT_LE(early, late + 10) << "seed " << seed;
    }
}

// In the background it waits; pressed again while it plays, it goes on as
// it was: ten presses in ten frames make one show-me, not ten moves.
TEST(PuzzleShowMe, WaitsWhileTheAppIsAwayAndIgnoresRepeatedPresses) {
    PuzzleScreen s(shell::kVeryHardScene, 2);
    s.click("randmize_btn");
    s.host.take();
    for (int k = 0; k < 10; ++k) s.click("showme");
    EXPECT_EQ(taps_in(s.host.of("log")).size(), 1u);
    s.frames.focus(false);
    s.frames.run(3 * 60);
    EXPECT_EQ(taps_in(s.host.of("log")).size(), 1u);
    s.frames.focus(true);
    s.frames.run(59);
    EXPECT_EQ(taps_in(s.host.of("log")).size(), 5u);
}

TEST(PuzzleShowMe, PlaysFourMovesASecondAndATapOnTheBoardStopsIt) {
    PuzzleScreen s(shell::kVeryHardScene, 2);
    s.click("randmize_btn");
    s.host.take();
    s.click("showme");
    s.frames.run(59);  // one second in all, counting the click's frame
    EXPECT_EQ(taps_in(s.host.of("log")).size(), 4u);
    s.host.take();
    // A tap on the empty cell moves nothing, and stops the play all the same.
    s.tap_cell(empty_cell(s, 5));
    auto board = board_of(s, 5);
    s.frames.run(120);
    EXPECT_TRUE(s.host.of("log").empty());
    EXPECT_EQ(board_of(s, 5), board);
}

TEST(PuzzleUndo, TakesBackEveryMoveToTheShuffleAndAShuffleClearsIt) {
    PuzzleScreen s(shell::kHardScene, 4);
    s.click("randmize_btn");
    auto dealt = look_of(s, 4);
    // Taps, keys and a show-me move, all taken back.
    s.tap_cell(11);
    s.tap_cell(10);
    s.frames.key(Key::down);
    s.frames.key(Key::right);
    s.click("showme");
    s.tap_cell(empty_cell(s, 4));  // stops it, moving nothing
    ASSERT_TRUE(shown(s, "undo"));
    int undos = 0;
    while (shown(s, "undo") && undos < 20) {
        s.click("undo");
        ++undos;
    }
    EXPECT_EQ(undos, 5);
    EXPECT_EQ(look_of(s, 4), dealt);
    s.click("undo");  // hidden and with nothing to take back: nothing happens
    EXPECT_EQ(look_of(s, 4), dealt);

    s.tap_cell(14);
    s.click("randmize_btn");
    auto redealt = look_of(s, 4);
    s.click("undo");
    EXPECT_EQ(look_of(s, 4), redealt);
    EXPECT_FALSE(shown(s, "undo"));
}

// The winning move is not taken back: under the win dialog an undo would
// break up the picture the child has just made.
TEST(PuzzleUndo, GoneOnceTheBoardIsSolved) {
    PuzzleScreen s(shell::kEasyScene);
    s.click("randmize_btn");
    near_solved(s, 3, {7});  // the empty cell is 7: the piece in 8 slides back
    s.tap_cell(8);
    ASSERT_EQ(s.window_titles(), std::vector<std::string>{"Congratulation"});
    auto won = look_of(s, 3);
    EXPECT_FALSE(shown(s, "undo"));
    s.click("undo");
    EXPECT_EQ(look_of(s, 3), won);
    EXPECT_EQ(s.window_titles(), std::vector<std::string>{"Congratulation"});
}

TEST(PuzzleUndo, WritesWhatATapOnThatCellWrites) {
    PuzzleScreen a(shell::kEasyScene, 5);
    PuzzleScreen b(shell::kEasyScene, 5);
    for (PuzzleScreen* s : {&a, &b}) {
        s->click("randmize_btn");
        s->tap_cell(5);  // the blank starts in cell 8, next to 5
        s->host.take();
    }
    a.click("undo");
    b.tap_cell(8);
    EXPECT_EQ(a.host.of("log"), b.host.of("log"));
    EXPECT_EQ(look_of(a, 3), look_of(b, 3));
}

TEST(PuzzleKeys, AnArrowSlidesThePieceThatWayAndDoesNothingAtAnEdge) {
    PuzzleScreen s(shell::kEasyScene);
    s.click("randmize_btn");
    near_solved(s, 3, {});  // solved but for the win: the empty cell is 8
    struct Case {
        Key key;
        int moved;  // the cell whose piece slides, -1 for none
    };
    // The empty cell walks 8 -> 7 -> 4 -> 5 -> 8; the edges say no on the way.
    const std::vector<Case> cases{
        {Key::left, -1}, {Key::up, -1},   {Key::right, 7}, {Key::down, 4},
        {Key::left, 5},  {Key::left, -1}, {Key::up, 8},
    };
    for (const Case& c : cases) {
        auto before = board_of(s, 3);
        s.host.take();
        s.frames.key(c.key);
        if (c.moved < 0) {
            EXPECT_EQ(board_of(s, 3), before);
            EXPECT_TRUE(s.host.of("log").empty());
        } else {
            EXPECT_EQ(board_of(s, 3), solver::after_tap(before, 3, c.moved));
            ASSERT_FALSE(s.host.of("log").empty());
            EXPECT_EQ(s.host.of("log").front(), std::to_string(c.moved));
        }
    }
}

TEST(FocusRing, TabWalksTheButtonsAndEnterPressesTheOneItIsOn) {
    PuzzleScreen s(shell::kEasyScene);
    auto targets = s.engine->focus_targets();
    ASSERT_FALSE(targets.empty());
    int shuffle = -1;
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
        if (targets[static_cast<std::size_t>(i)].button ==
            &s.engine->find("randmize_btn")->button())
            shuffle = i;
    }
    ASSERT_GE(shuffle, 0);
    for (int i = 0; i <= shuffle; ++i) s.frames.key(Key::tab);
    EXPECT_EQ(s.engine->focus_index(), shuffle);
    s.frames.key(Key::enter);
    s.frames.run();
    EXPECT_EQ(s.board().count(), 9);  // shuffled

    // In an open dialog its buttons come first; Space presses them.
    s.click("level_btn");
    s.frames.run();
    for (int i = 0; i < 4; ++i) s.frames.key(Key::tab);
    ASSERT_EQ(
        s.engine->focus_targets()[static_cast<std::size_t>(s.engine->focus_index())].gui_caption,
        "CANCEL");
    s.frames.key(Key::space);
    s.frames.run();
    EXPECT_TRUE(s.window_titles().empty());

    // After the buttons come what is played by a tap: here the tiles. Enter
    // on the one above the empty cell moves it as a tap does.
    GameObject* above = &s.cell(5);
    auto before = board_of(s, 3);
    auto on = [&] {
        int at = s.engine->focus_index();
        return at >= 0 && s.engine->focus_targets()[static_cast<std::size_t>(at)].tapped == above;
    };
    for (int i = 0; i < 40 && !on(); ++i) s.frames.key(Key::tab);
    ASSERT_TRUE(on());
    s.host.take();
    s.frames.key(Key::enter);
    EXPECT_EQ(board_of(s, 3), solver::after_tap(before, 3, 5));
    EXPECT_EQ(s.host.of("log").front(), "5");
}

// A finger or a mouse takes over from the keyboard: the ring goes, and Enter
// then presses nothing until Tab brings it back.
TEST(FocusRing, GoesWhenThePointerIsUsed) {
    PuzzleScreen s(shell::kEasyScene);
    s.frames.key(Key::tab);
    ASSERT_GE(s.engine->focus_index(), 0);
    s.frames.tap(Vec2{2, 2});  // a corner where nothing takes a tap
    EXPECT_EQ(s.engine->focus_index(), -1);
    s.host.take();
    s.frames.key(Key::enter);
    s.frames.run(3);
    EXPECT_TRUE(s.host.take().empty());
    s.frames.key(Key::tab);
    EXPECT_GE(s.engine->focus_index(), 0);
}

}  // namespace
}  // namespace pr
