/*
 * Opens the memory scene directly with a chosen card set and checks its layout, pictures, flips,
 * way back to the menu and sizes of game. The choice travels through statics of memo_navigation,
 * which must be set before the scene loads; open() does this for the card set, and the size tests
 * set the number of pairs just before calling it. The tests then inspect the scene's objects, or
 * act on it through taps, queued clicks and direct calls. Because the statics outlive a test, the
 * fixture's destructor calls reset_selection().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "app.hpp"
#include "memory/memo.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/engine.hpp"
#include "platform/presentation.hpp"
#include "platform/ui/text.hpp"
#include "shell/scenes.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

const char* pack_dir() {
    // An empty value is treated like a missing one and falls back to PLAYROOM_PACK_DIR.
    const char* env = std::getenv("PLAYROOM_ASSETS");
    return env != nullptr && *env != '\0' ? env : PLAYROOM_PACK_DIR;
}

// The real memory scene, opened straight from a chosen card set.
struct MemoryScene : ::testing::Test {
    // The engine is declared last so that it is destroyed first, while the app and host it was
    // made from still exist.
    App app{pack_dir()};
    testing::RecordingHost host;
    std::unique_ptr<Engine> engine;

    // A destructor also runs after a failed ASSERT, so a test that stops early does not pass its
    // selection on to the next.
    ~MemoryScene() override { reset_selection(); }

    void open(int set) {
        memo_navigation::memo = set;
        // May be called again within a test: the new engine is made first, then the assignment
        // destroys the old one, so pointers into the earlier scene become invalid.
        engine = app.make_engine(host, 5);
        engine->load_scene(shell::kMemoryScene);
        testing::Frames{*engine}.run();
        ASSERT_EQ(engine->current_scene(), shell::kMemoryScene);
        ASSERT_FALSE(engine->scene_error()) << *engine->scene_error();
    }
};

TEST_F(MemoryScene, CardsAreFingerSizedApartAndClearOfTheBanner) {
    open(1);
    // The banner advert covers the bottom 180 units of the world.
    const float kAboveBanner = engine->scene_info().world_height - 180;
    GameObject* board = engine->find("/memos");
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->child_count(), 24);
    std::vector<Rect> cards;
    for (int k = 0; k < 24; ++k) {
        GameObject& c = board->child(k);
        ASSERT_NE(c.find_sprite_renderer(), nullptr) << k;
        ASSERT_NE(c.find_collider(), nullptr) << k;
        Rect r = c.world_rect();
        EXPECT_GE(std::min(r.width, r.height), 200) << k;
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, engine->scene_info().world_width);
        EXPECT_LE(r.y + r.height, kAboveBanner) << k;
        cards.push_back(r);
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Starting at i + 1 compares each two cards once, 276 comparisons for 24 cards.
        for (std::size_t j = i + 1; j < cards.size(); ++j) {
            const Rect& p = cards[i];
            const Rect& q = cards[j];
            // Two rectangles are apart if one ends before the other begins on either axis.
            // Touching edges count as apart: a card from 0 to 204 and one starting at 204 pass.
            bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                         q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << "cards " << i << " and " << j << " overlap";
        }
    }
    GameObject* start = engine->find("/Start_btn");
    ASSERT_NE(start, nullptr);
    EXPECT_LE(start->world_rect().y + start->world_rect().height, kAboveBanner);
    ASSERT_NE(start->find_text_in_children(), nullptr);
    EXPECT_EQ(start->find_text_in_children()->text(), "START");
    EXPECT_TRUE(start->find_button()->bound_to("memo.onstartclick"));
}

// START turns the cards down and Restart deals again: each card whose
// picture changes flips from the picture it had, the board in one wave with
// one flip sound; a card that keeps its picture stays still.
TEST_F(MemoryScene, TheTurnDownAndTheDealFlipEachChangedCardFromItsOldPicture) {
    // Records the clips while leaving the rest of the recording host's behaviour as it is, so the
    // flip sound can be counted.
    struct EffectHost : testing::RecordingHost {
        std::vector<std::string> effects;
        void play_effect(const std::string& clip) override { effects.push_back(clip); }
    } effect_host;
    memo_navigation::memo = 1;
    // Its own engine, made after the host it plays on and gone before it.
    std::unique_ptr<Engine> own = app.make_engine(effect_host, 5);
    Engine& e = *own;
    e.load_scene(shell::kMemoryScene);
    testing::Frames frames{e};
    frames.run(120);  // the opening deal's flips are over
    memo* game = nullptr;
    e.for_each_object([&](GameObject& o) {
        for (const auto& c : o.controllers()) {
            // The cast gives null for controllers of other types, so the search goes on until the
            // first memo is found.
            if (game == nullptr) game = dynamic_cast<memo*>(c.get());
        }
    });
    ASSERT_NE(game, nullptr);
    GameObject& board = *e.find("/memos");
    ASSERT_EQ(board.child_count(), 24);
    // The same click handler does both steps, depending on the state of the game, so the order of
    // the names matters: the first call turns the cards down and the second deals.
    for (const char* step : {"turn-down", "deal"}) {
        std::vector<Sprite> before;
        // The sprites are copied, since the click replaces those held by the cards.
        for (int k = 0; k < 24; ++k) before.push_back(board.child(k).sprite_renderer().sprite);
        effect_host.effects.clear();
        game->onstartclick();
        int changed = 0;
        for (int k = 0; k < 24; ++k) {
            const Sprite& now = board.child(k).sprite_renderer().sprite;
            // No frame has run since the click. The renderer already holds the new picture, while
            // the look still supplies the old one for the flip; a null sprite there means the card
            // is not flipping.
            Look look = e.presentation().look(board.child(k), 1);
            if (now == before[static_cast<std::size_t>(k)]) {
                EXPECT_EQ(look.sprite, nullptr) << step << ", card " << k;
                continue;
            }
            ++changed;
            ASSERT_NE(look.sprite, nullptr) << step << ", card " << k;
            EXPECT_EQ(*look.sprite, before[static_cast<std::size_t>(k)]) << step << ", card " << k;
        }
        // Without this, a click that changed nothing would pass the loop above through its
        // unchanged branch.
        EXPECT_GT(changed, 0) << step;
        const auto& played = effect_host.effects;
        EXPECT_EQ(std::count(played.begin(), played.end(), effects::kFlip), 1) << step;
        // Lets the flips end, so the next step starts from cards at rest.
        frames.run(120);
    }
}

TEST_F(MemoryScene, EachCardSetShowsItsOwnTwelveFaces) {
    for (int set = 1; set <= 4; ++set) {
        open(set);
        std::set<std::string> expected;
        for (int f = 1; f <= 12; ++f) {
            // Numbers below ten get a leading zero: set 3, face 7 is "images/cards/set3/07.png".
            expected.insert("images/cards/set" + std::to_string(set) + "/" + (f < 10 ? "0" : "") +
                            std::to_string(f) + ".png");
        }
        std::set<std::string> shown;
        for (int k = 0; k < 24; ++k) {
            shown.insert(
                engine->find("/memos/#" + std::to_string(k))->sprite_renderer().sprite.name());
        }
        // Comparing sets folds the two cards of a pair into one name, and fails both for a missing
        // face and for one from another set.
        EXPECT_EQ(shown, expected) << "set " << set;
    }
    EXPECT_FALSE(host.has_errors());
}

TEST_F(MemoryScene, TheBackArrowLeadsToTheMenuAndKeepsTheCardSet) {
    open(4);
    testing::Frames frames{*engine};
    frames.tap_object("/home_btn");
    frames.run(2);
    EXPECT_EQ(engine->current_scene(), shell::kMenuScene);
    EXPECT_EQ(memo_navigation::memo, 4);
    EXPECT_FALSE(host.has_errors());
}

// Every size of game: 2N cards from N faces, each face on two of them, the
// cards a smaller game leaves out hidden, the win at the Nth pair with the
// same line and dialog as the full game; on a 6-inch 1080x1920 phone (0.0692
// mm a device pixel) a game of up to six pairs has cards of 17 mm or more,
// and twelve pairs keep the board's own 4 x 6 places.
struct SizeCase {
    // One size of game: the pairs dealt, the cards expected in the top row, and the least card
    // width in millimetres. At 0.0692 mm a pixel, 17 mm needs 246 whole pixels and 12 mm needs
    // 174.
    int pairs;
    int columns;
    float min_mm;
};

class MemorySizes : public MemoryScene, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MemorySizes, DealEveryFaceTwiceWinAtTheLastPairCardsLargeOnAPhone) {
    const SizeCase& c = GetParam();
    // Set before open(), because the deal is made while the scene starts.
    memo_navigation::pairs = c.pairs;
    open(2);
    memo& game = *dynamic_cast<memo*>(engine->find("memo")->controllers().front().get());
    const MemoryBoard& board = game.board();
    ASSERT_EQ(board.count(), 2 * c.pairs);
    std::map<int, int> faces;
    // A missing key starts at zero, so this counts the cards of each face and the map's size is
    // the number of different faces.
    for (int k = 0; k < board.count(); ++k) ++faces[board.face(k)];
    EXPECT_EQ(static_cast<int>(faces.size()), c.pairs);
    for (const auto& [face, cards] : faces) EXPECT_EQ(cards, 2) << "face " << face;

    GameObject& cards = *engine->find("/memos");
    int first_row = 0;
    for (int k = 0; k < cards.child_count(); ++k) {
        // The card objects stay in the scene whatever the size. With 4 pairs, cells 0 to 7 are
        // active and the rest are hidden and skipped.
        EXPECT_EQ(cards.child(k).active_self(), k < 2 * c.pairs) << k;
        if (k >= 2 * c.pairs) continue;
        const Rect on_screen =
            engine->main_camera().world_rect_to_screen(cards.child(k).world_rect());
        EXPECT_GE(on_screen.width * 0.0692f, c.min_mm) << k;
        // Cards at the height of card 0 make up the top row, which gives the column count.
        if (cards.child(k).position.y == cards.child(0).position.y) ++first_row;
    }
    EXPECT_EQ(first_row, c.columns);
    if (c.pairs == 12) {
        // The corner cards span 660 across 4 columns and 1100 down 6 rows, which is an even step
        // of 220 both ways; cards 204 wide then leave gaps of 16.
        EXPECT_EQ(cards.child(0).position.x, -330);
        EXPECT_EQ(cards.child(0).position.y, -550);
        EXPECT_EQ(cards.child(23).position.x, 330);
        EXPECT_EQ(cards.child(23).position.y, 550);
        EXPECT_EQ(cards.child(0).size.x, 204);
    }

    // START, then every pair: only the last one wins.
    testing::Frames frames{*engine};
    // The click is only queued here; the frames run next let it take effect.
    engine->queue_click(engine->find("Start_btn")->button());
    frames.run();
    for (int face = 0, found = 0; face < 12; ++face) {
        std::vector<int> both;
        for (int k = 0; k < board.count(); ++k)
            if (board.face(k) == face) both.push_back(k);
        // A smaller game need not use the lowest face numbers, so undealt faces are passed over
        // and found, not face, tells which pair is the last.
        if (both.empty()) continue;
        // Empties the record, so the log compared below belongs to this pair alone.
        host.take();
        for (int k : both) {
            frames.tap_object("memos/#" + std::to_string(k));
            frames.run();
        }
        ++found;
        std::vector<std::string> want{std::to_string(face), std::to_string(face)};
        if (found == c.pairs) want.push_back("You Won");
        EXPECT_EQ(host.of("log"), want) << "pair " << found;
    }
    frames.run();
    ASSERT_EQ(engine->gui().last_windows().size(), 1u);
    EXPECT_EQ(engine->gui().last_windows()[0].title, "Congratulation");
}

INSTANTIATE_TEST_SUITE_P(TwoToTwelvePairs, MemorySizes,
                         ::testing::Values(SizeCase{2, 2, 17}, SizeCase{3, 2, 17},
                                           SizeCase{4, 3, 17}, SizeCase{6, 3, 17},
                                           SizeCase{12, 4, 12}),
                         [](const auto& info) {
                             // Names the cases by size, such as "4pairs", so a failure shows which
                             // game it was.
                             return std::to_string(info.param.pairs) + "pairs";
                         });

}  // namespace
}  // namespace pr
