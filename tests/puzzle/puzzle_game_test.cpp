#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app.hpp"
#include "platform/backend/headless/headless_host.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/scenes.hpp"
#include "solver.hpp"

namespace pr {
namespace {

// The board as the cell 5 dump shows it: the lines "K P" that follow the
// tapped cell's own line.
std::vector<int> board_from_dump(const std::string& output, int cells) {
    std::istringstream in(output);
    std::vector<int> board;
    bool after_tap = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "log: 5") {
            after_tap = true;
            board.clear();
            continue;
        }
        int k = 0;
        int p = 0;
        char extra = 0;
        if (after_tap && std::sscanf(line.c_str(), "log: %d %d%c", &k, &p, &extra) == 2 &&
            k == static_cast<int>(board.size())) {
            board.push_back(p);
            if (static_cast<int>(board.size()) == cells) break;
        }
    }
    return board;
}

// The tap on cell 5 itself moves when the empty cell is next to it.
void apply_tap(std::vector<int>& board, int n, int cell) {
    const int blank = n * n - 1;
    int r = cell / n;
    int c = cell % n;
    std::vector<int> around;
    if (r > 0) around.push_back(cell - n);
    if (r < n - 1) around.push_back(cell + n);
    if (c > 0) around.push_back(cell - 1);
    if (c < n - 1) around.push_back(cell + 1);
    for (int k : around) {
        if (board[static_cast<std::size_t>(k)] == blank) {
            std::swap(board[static_cast<std::size_t>(k)], board[static_cast<std::size_t>(cell)]);
            return;
        }
    }
}

struct Game {
    int scene;
    int n;
    const char* cls;
    std::uint64_t seed;
};

class ScriptedGame : public ::testing::TestWithParam<Game> {};

TEST_P(ScriptedGame, ShuffleReadTheDumpSolveWithTapsAndWin) {
    const Game& g = GetParam();
    puzzle_navigation::puzzle_nav = 4;
    App app(PLAYROOM_PACK_DIR);
    std::ostringstream out;
    HeadlessHost host(out);
    auto engine = app.make_engine(host, g.seed);
    ScriptDriver driver(*engine, host, out, 1080, 1920);
    engine->load_scene(g.scene);
    auto run = [&](const std::string& line) { driver.run_line(line); };

    run("frames 1");
    run(std::string("click ") + g.cls + ".Randomize");
    run("frames 1");
    run("tap-object playing_puzzle/#5");
    run("frames 2");
    std::vector<int> board = board_from_dump(out.str(), g.n * g.n);
    ASSERT_EQ(static_cast<int>(board.size()), g.n * g.n) << out.str();
    apply_tap(board, g.n, 5);

    std::vector<int> taps = testing::solve_puzzle(board, g.n);
    ASSERT_FALSE(taps.empty());
    for (int k : taps) {
        run("tap-object playing_puzzle/#" + std::to_string(k));
        run("frames 2");
    }
    out.str("");
    run("windows");
    run("query playing_puzzle/#" + std::to_string(g.n * g.n - 1));
    const std::string last = std::to_string(g.n * g.n - 1);
    EXPECT_EQ(out.str(),
              "window: id=0 title=\"Congratulation\" rect=440,860,200,200\n"
              "skin: window=25 label=20 button=40\n"
              "object: playing_puzzle/#" +
                  last + " active=1 sprite=images/puzzle/picture5.png#" + last +
                  " collider=off text=\"\"\n");
    run("gui Exit");
    run("frames 2");
    run("scene");
    EXPECT_NE(out.str().find("scene: 1"), std::string::npos);
    EXPECT_EQ(driver.errors(), 0) << out.str();
    puzzle_navigation::puzzle_nav = 0;
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedGame,
                         ::testing::Values(Game{shell::kEasyScene, 3, "puzzle_easy", 21},
                                           Game{shell::kHardScene, 4, "hard_puzzle", 22},
                                           Game{shell::kVeryHardScene, 5, "Very_hard_puzzle", 23}));

}  // namespace
}  // namespace pr
