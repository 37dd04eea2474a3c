#include "memory/memory_board.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pr {
namespace {

// Faces 0..11, then 0..11 again: cells k and k + 12 are a pair.
MemoryBoard dealt() {
    std::vector<int> order;
    for (int round = 0; round < 2; ++round) {
        for (int f = 0; f < 12; ++f) order.push_back(f);
    }
    MemoryBoard board;
    board.deal(order);
    return board;
}

TEST(MemoryBoard, BeforeTheFirstDealItHoldsNoCardAndReadingOneFails) {
    MemoryBoard board;
    EXPECT_EQ(board.count(), 0);
    EXPECT_THROW(board.face(0), std::out_of_range);
    EXPECT_FALSE(board.takes_picks());
}

TEST(MemoryBoard, ADealKeepsTheLooksUntilTheyAreSet) {
    MemoryBoard board = dealt();
    EXPECT_EQ(board.shown(3), MemoryBoard::kBack);  // a new card: its back
    board.show_faces();
    EXPECT_EQ(board.shown(3), 3);
    board.deal(std::vector<int>(24, 7));  // another deal: still the old face
    EXPECT_EQ(board.face(3), 7);
    EXPECT_EQ(board.shown(3), 3);
    board.show_backs();
    EXPECT_EQ(board.shown(3), MemoryBoard::kBack);
}

// Each pick, in order, with what it gives and what the turn is afterwards.
TEST(MemoryBoard, PicksAndTheirOutcomes) {
    using Pick = MemoryBoard::Pick;
    using Judged = MemoryBoard::Judged;
    MemoryBoard board = dealt();
    board.show_backs();
    EXPECT_FALSE(board.takes_picks());  // the face-up deal takes none
    board.start_play();
    ASSERT_TRUE(board.takes_picks());

    EXPECT_EQ(board.pick(2), Pick::first);
    EXPECT_TRUE(board.turn());
    EXPECT_EQ(board.a(), 2);
    EXPECT_EQ(board.shown(2), 2);

    EXPECT_EQ(board.pick(14), Pick::second);
    EXPECT_FALSE(board.turn());
    EXPECT_EQ(board.b(), 14);
    EXPECT_EQ(board.judge(2, 14), Judged::pair);
    EXPECT_EQ(board.match(), 1);
    EXPECT_EQ(board.counter(), 0);
    EXPECT_TRUE(board.takes_picks());  // at once after a pair

    board.pick(3);
    board.pick(7);
    EXPECT_EQ(board.judge(3, 7), Judged::miss);
    EXPECT_EQ(board.counter(), 2);
    EXPECT_FALSE(board.takes_picks());  // until the miss is turned back
    EXPECT_EQ(board.match(), 1);
    board.turn_back();
    EXPECT_EQ(board.shown(3), MemoryBoard::kBack);
    EXPECT_EQ(board.shown(7), MemoryBoard::kBack);
    EXPECT_EQ(board.shown(2), 2);  // a pair stays face up
    EXPECT_TRUE(board.takes_picks());

    for (int f = 0; f < 12; ++f) {
        if (f == 2) continue;
        board.pick(f);
        board.pick(f + 12);
        EXPECT_EQ(board.judge(f, f + 12), f == 11 ? Judged::won : Judged::pair) << f;
    }
    EXPECT_EQ(board.match(), 12);
}

TEST(MemoryBoard, ANewDealStartsThePairsAgainAndDropsAnUnfinishedTurn) {
    MemoryBoard board = dealt();
    board.start_play();
    board.pick(0);
    board.pick(12);
    board.judge(0, 12);
    board.pick(5);
    ASSERT_TRUE(board.turn());
    board.deal(board.faces());
    board.stop_play();
    EXPECT_EQ(board.match(), 0);
    EXPECT_FALSE(board.turn());
    EXPECT_FALSE(board.takes_picks());
    board.start_play();
    EXPECT_EQ(board.pick(1), MemoryBoard::Pick::first);
}

}  // namespace
}  // namespace pr
