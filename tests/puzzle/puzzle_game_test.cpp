/*
 * Plays whole puzzle games by script, from the menu to the win window, and checks the printed
 * output. Each game runs twice with one seed: the first run stops after the shuffle and a tap on
 * cell 5, whose dump gives the board, and the second replays that opening and adds the solving
 * taps. This works only if the same seed and opening deal the same board both times. The app runs
 * either in this process or as the playroom binary, behind one function type.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/line_host.hpp"
#include "reference_solver.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"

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
            // A later tap on cell 5 starts the board afresh, so rows from two dumps never mix.
            board.clear();
            continue;
        }
        int k = 0;
        int p = 0;
        char extra = 0;
        // The trailing %c makes a line with anything after the second number count 3, not 2, and
        // so be passed over. Rows must also come in cell order: with two pieces read, only a line
        // starting with 2 is taken.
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
    // The empty cell is held as the highest piece number, 8 on a 3x3 board. There cell 5 is row 1,
    // column 2, so its neighbours are 2, 8 and 4; the column check keeps out cell 6, which starts
    // the next row. With 8 in cell 8, the two entries are exchanged.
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

struct RunResult {
    std::string output;
    int exit_code = 0;
};
using Runner = std::function<RunResult(const std::string& script, std::uint64_t seed)>;

// The real app in this process, on the headless backend.
RunResult in_process(const std::string& script, std::uint64_t seed) {
    App app(PLAYROOM_PACK_DIR);
    std::ostringstream out;
    LineHost host(out);
    auto engine = app.make_engine(host, seed);
    ScriptDriver driver(*engine, host, out, 1080, 1920);
    std::istringstream in(script);
    RunResult r;
    r.exit_code = driver.run(in);
    r.output = out.str();
    // The app ran inside the test process, so the selection is put back before another game starts
    // here.
    reset_selection();
    return r;
}

// The playroom binary, fed the script on standard input.
RunResult through_binary(const std::string& script, std::uint64_t seed) {
    auto file = std::filesystem::temp_directory_path() /
                ("puzzle_game_" + std::to_string(seed) + "_" +
                 std::to_string(std::hash<std::string>{}(script)) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(file) << script;
    std::string command = std::string("'") + PLAYROOM_BIN + "' --headless --seed " +
                          std::to_string(seed) + " --script - < '" + file.string() + "'";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        r.exit_code = -1;
        return r;
    }
    char buf[4096];
    // The buffer has no terminating zero, so the byte count goes along with each append.
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        r.output.append(buf, got);
    // pclose waits for the command to end, so the script file can be removed afterwards. It gives
    // a wait status, not the bare exit code, but zero still means a normal exit with 0.
    r.exit_code = pclose(pipe);
    std::filesystem::remove(file);
    return r;
}

struct Game {
    const char* level_action;  // the picker's level button
    const char* cls;
    int n;
    int picture;  // 1 to 10, as the picker numbers them
    std::uint64_t seed;
    bool binary;
};

class ScriptedGame : public ::testing::TestWithParam<Game> {};

// From the menu to a won board: pick a picture and a level, shuffle, read the
// board from the cell 5 dump, solve it with real taps, leave by "Exit".
TEST_P(ScriptedGame, FromTheMenuShuffleSolveWithTapsAndWin) {
    const Game& g = GetParam();
    Runner run = g.binary ? Runner(through_binary) : Runner(in_process);
    const int cells = g.n * g.n;
    const std::string opening =
        "wait 2.2\ntap-object puzzle\nframes 2\n"
        "click puzzle_navigation.logsound" +
        std::to_string(g.picture) +
        "\nframes 1\n"
        "click puzzle_navigation." +
        g.level_action + "\nframes 2\nclick " + g.cls +
        ".Randomize\nframes 1\ntap-object playing_puzzle/#5\nframes 2\n";

    RunResult first = run(opening, g.seed);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    std::vector<int> board = board_from_dump(first.output, cells);
    ASSERT_EQ(static_cast<int>(board.size()), cells) << first.output;
    // The dump shows the board before the tap's own slide, so that slide is made here before
    // solving.
    apply_tap(board, g.n, 5);

    std::string script = opening;
    std::vector<int> taps = testing::solve_puzzle(board, g.n);
    for (int k : taps) script += "tap-object playing_puzzle/#" + std::to_string(k) + "\nframes 2\n";
    const std::string last = std::to_string(cells - 1);
    script += "# solved\nwindows\nquery playing_puzzle/#" + last + "\ngui Exit\nframes 2\nscene\n";

    RunResult game = run(script, g.seed);
    EXPECT_EQ(game.exit_code, 0) << game.output;
    std::string picture = std::to_string(g.picture);
    std::string won =
        "window: id=0 title=\"Congratulation\" rect=440,860,200,200 screen=440,860,200,200\n"
        "skin: window=25 label=20 button=40\n"
        "object: playing_puzzle/#" +
        last + " active=1 sprite=images/puzzle/picture" + picture + ".png#" + last +
        " collider=off text=\"\"\n";
    // One unbroken match ties the win window to the last cell, which was empty during play and now
    // shows its own piece with its collider off.
    EXPECT_NE(game.output.find(won), std::string::npos) << game.output;
    EXPECT_TRUE(game.output.ends_with("scene: 1\n")) << game.output;
}

// Each of the three sizes is played once in process and once through the binary, with a different
// picture and seed every time.
INSTANTIATE_TEST_SUITE_P(Levels, ScriptedGame,
                         ::testing::Values(Game{"Easy", "puzzle_easy", 3, 2, 21, false},
                                           Game{"Hard", "hard_puzzle", 4, 5, 22, false},
                                           Game{"Vhard", "Very_hard_puzzle", 5, 10, 23, false},
                                           Game{"Easy", "puzzle_easy", 3, 7, 31, true},
                                           Game{"Hard", "hard_puzzle", 4, 1, 32, true},
                                           Game{"Vhard", "Very_hard_puzzle", 5, 4, 33, true}));

}  // namespace
}  // namespace pr
