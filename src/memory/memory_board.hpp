#pragma once

#include <cstddef>
#include <vector>

namespace pr {

// The memory game with no screen in it: the cards (cell -> face number, and
// whether each shows its face) and the turn. Each face of the deal lies on
// two cards (twelve faces in the full game, fewer in a small one); a turn
// picks two face-down cards, a pair stays face up, a miss is judged and
// waits to be turned back, the last pair wins.
//
// The cards are also the screen's board map: none before the first deal,
// and reading a card that is not there is a fault (std::out_of_range), as
// reading an absent key of a table is. Which cards show their face is kept
// here too, so that the screen never reads it back from its sprites.
class MemoryBoard {
  public:
    // The faces of a card set, and so the pairs of the full game.
    static constexpr int kFaces = 12;

    // What a card shows: the back, or its face.
    static constexpr int kBack = -1;

    // --- cards ---
    int count() const { return static_cast<int>(faces_.size()); }
    int face(int cell) const;
    // kBack or a face number: the card's own, or after a deal, until the
    // looks are set, the one it showed before.
    int shown(int cell) const;
    const std::vector<int>& faces() const { return faces_; }
    // What every card shows, in cell order.
    const std::vector<int>& shown_cards() const { return shown_; }

    // Lays out a deal: card k gets the face order[k]. A card keeps showing
    // what it showed (a new card its back) until its looks are set. The
    // pairs found start again at 0, and a first card left face up is not
    // judged against the new deal's.
    void deal(const std::vector<int>& order);
    void clear();
    // Every card shows its face, or every card its back.
    void show_faces();
    void show_backs();

    // --- the turn ---
    // START: picks are taken, none is waiting.
    void start_play();
    // The face-up deal: no picks until START.
    void stop_play();
    // Picks are taken in play, unless a miss is waiting to be turned back.
    bool takes_picks() const { return countC_ && counter_ <= 1; }

    enum class Pick { first, second };
    // Turns card `cell` face up; the second card of a turn is to be judged.
    Pick pick(int cell);
    enum class Judged {
        pair,  // the two cards match and stay face up
        won,   // ... and it is the last pair of the deal
        miss,  // they do not; both wait to be turned back
    };
    Judged judge(int first, int second);
    // The two cards of the last turn, a miss, face down again; picks are
    // taken again.
    void turn_back();

    bool countC() const { return countC_; }
    int counter() const { return counter_; }
    bool turn() const { return turn_; }
    int a() const { return a_; }
    int b() const { return b_; }
    int match() const { return match_; }

  private:
    std::size_t checked(int cell) const;

    std::vector<int> faces_;
    std::vector<int> shown_;
    // In play (after START); 2 while a miss waits, else 0; the second card
    // is awaited; the cells of the turn's two cards; the pairs found.
    bool countC_ = false;
    int counter_ = 0;
    bool turn_ = false;
    int a_ = 0;
    int b_ = 0;
    int match_ = 0;
};

}  // namespace pr
