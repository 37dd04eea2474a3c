#include "memory/memo.hpp"

#include <stdexcept>
#include <string>

#include "memory/card_grid.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/engine.hpp"
#include "platform/require.hpp"
#include "platform/ui/text.hpp"
#include "shell/play_again.hpp"
#include "shell/scenes.hpp"

namespace pr {

namespace {

// The start button's two words; its caption holds the phase, in English.
const char* const kStart = "memory.start";
const char* const kRestart = "memory.restart";
// World units between two cards and at least between a card and the board's
// edge.
constexpr float kCardGap = 16;
constexpr float kBoardPad = 20;

int chosen_pairs() {
    for (std::int32_t n : memo_navigation::kPairSizes) {
        if (n == memo_navigation::pairs) return n;
    }
    return memo_navigation::kFullGame;
}

}  // namespace

memo::memo(const ControllerContext& ctx)
    : Controller(ctx), show_(ctx.engine), pairs_(chosen_pairs()) {
    windowRect = shell::play_again_rect(engine().screen_width(), engine().screen_height());
    Sprite_memo.assign(kFaces, Sprite{});
    for (int round = 0; round < 2; ++round) {
        for (int f = 0; f < kFaces; ++f) first_list.add(f);
    }
}

GameObject& memo::board_root() const {
    return require(memos, "memos");
}

GameObject& memo::cell(int i) const {
    return board_root().child(i);
}

const Sprite& memo::look(int shown) const {
    return shown == MemoryBoard::kBack ? deafault : Sprite_memo.at(static_cast<std::size_t>(shown));
}

// --- the deal ---

void memo::lay_out_cards() {
    GameObject& root = board_root();
    laid_out_for_ = {root.position.x, root.position.y, root.size.x, root.size.y};
    const Rect area{-root.size.x / 2, -root.size.y / 2, root.size.x, root.size.y};
    const CardGrid grid = card_grid(pairs_, area, kCardGap, kBoardPad);
    // A board of no size keeps the places its scene gives the cards.
    const bool placed = grid.card > 0;
    for (int i = 0; i < root.child_count(); ++i) {
        GameObject& card = root.child(i);
        const bool used = i < 2 * pairs_;
        card.set_active(used);
        if (!used || !placed) continue;
        card.position = grid.centres[static_cast<std::size_t>(i)];
        card.size = {grid.card, grid.card};
    }
    // As many places for the pairs found as there are pairs; a single row
    // of them is centred again (a block of rows keeps its places).
    if (pairs_row == nullptr || pairs_row->child_count() < 2) return;
    bool one_row = true;
    for (int k = 0; k < pairs_row->child_count(); ++k) {
        pairs_row->child(k).set_active(k < pairs_);
        one_row = one_row && pairs_row->child(k).position.y == pairs_row->child(0).position.y;
    }
    if (!one_row || pairs_ >= kFaces) return;
    const float step = pairs_row->child(1).position.x - pairs_row->child(0).position.x;
    for (int k = 0; k < pairs_; ++k) {
        pairs_row->child(k).position.x =
            (static_cast<float>(k) - static_cast<float>(pairs_ - 1) / 2) * step;
    }
}

void memo::start() {
    lay_out_cards();
    show_.set_row(pairs_row);
    std::string short_set = copy_card_set();
    deal();
    // A short set still gets its board, with empty faces for the missing
    // entries; the fault is reported once the board is up.
    if (!short_set.empty()) throw std::runtime_error(short_set);
}

std::string memo::copy_card_set() {
    const std::vector<Sprite>* sets[] = {&memo_1, &memo_2, &memo_3, &memo_4};
    std::string problem;
    for (int n = 1; n <= 4; ++n) {
        if (memo_navigation::memo != n) continue;
        const std::vector<Sprite>& set = *sets[n - 1];
        for (std::size_t f = 0; f < Sprite_memo.size() && f < set.size(); ++f) {
            Sprite_memo[f] = set[f];
        }
        if (set.size() < Sprite_memo.size()) {
            problem = "the card set memo_" + std::to_string(n) + " holds " +
                      std::to_string(set.size()) + " faces; 12 are needed";
        }
    }
    return problem;
}

void memo::deal() {
    random.clear();
    if (pairs_ < kFaces) choose_faces();
    check(first_list);
    addvalue_hasttable();
    enablecollider();
    setsprite();
    show_.dealt();
}

void memo::choose_faces() {
    IntList faces;
    for (int f = 0; f < kFaces; ++f) faces.add(f);
    check(faces);
    first_list.clear();
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < pairs_; ++k) first_list.add(faces.get(k));
    }
}

void memo::check(IntList& alpha) {
    shuffle(alpha, [this](int min, int max) { return engine().random_range(min, max); });
}

// Also starts the count of pairs found again and drops an unfinished turn.
void memo::addvalue_hasttable() {
    random.deal(first_list.items());
}

void memo::setsprite() {
    shown_before_ = random.shown_cards();
    random.show_faces();
    draw_cards();
}

void memo::setDEFsprite() {
    shown_before_ = random.shown_cards();
    random.show_backs();
    draw_cards();
}

// The show is told the picture a card leaves as it changes, so that the
// card can flip from it.
void memo::draw_cards() {
    GameObject& cards = board_root();
    const std::vector<int>& shown = random.shown_cards();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        GameObject& card = cards.child(static_cast<int>(i));
        Sprite& sprite = card.sprite_renderer().sprite;
        const Sprite& was = look(shown_before_.at(i));
        const Sprite& now = look(shown[i]);
        if (was != now) show_.changing(card, static_cast<int>(i), was);
        sprite = now;
    }
}

void memo::enablecollider() {
    GameObject& cards = board_root();
    for (int i = 0; i < random.count(); ++i) cards.child(i).collider().enabled = true;
}

void memo::disablecollider() {
    GameObject& cards = board_root();
    for (int i = 0; i < random.count(); ++i) cards.child(i).collider().enabled = false;
}

// --- turns ---

void memo::update() {
    // A board set out anew for another shape of screen gets its cards again.
    if (memos != nullptr &&
        laid_out_for_ != Rect{memos->position.x, memos->position.y, memos->size.x, memos->size.y}) {
        lay_out_cards();
    }
    if (!engine().input().mouse_button_down(0)) return;
    Vec2 point = engine().input().pointer_world(engine().main_camera());
    if (!random.takes_picks()) {
        show_.tapped(memos, point);
        return;
    }
    // The cards' colliders overlap nowhere, so a tap is on one card at most;
    // turning it switches off its collider, so a second look would find none.
    const int i = card_under(point);
    if (i >= 0) turn_card(i);
    show_.tapped(memos, point);
}

int memo::card_under(Vec2 point) const {
    if (random.count() == 0) return -1;
    Collider2D* hit = engine().overlap_point(point);
    if (hit == nullptr) return -1;
    for (int i = 0; i < random.count(); ++i) {
        if (hit == &cell(i).collider()) return i;
    }
    return -1;
}

void memo::turn_card(int i) {
    GameObject& card = cell(i);
    const Sprite& was = look(random.shown(i));
    const MemoryBoard::Pick pick = random.pick(i);
    card.sprite_renderer().sprite = look(random.shown(i));
    card.collider().enabled = false;
    show_.turned(card, was);
    if (pick == MemoryBoard::Pick::second) checkMatcher(random.a(), i);
}

void memo::checkMatcher(int first, int second) {
    const MemoryBoard::Judged judged = random.judge(first, second);
    engine().log(std::to_string(random.face(first)));
    engine().log(std::to_string(random.face(second)));
    if (judged != MemoryBoard::Judged::miss) {
        if (judged == MemoryBoard::Judged::won) {
            engine().log("You Won");
            disablecollider();
            show = true;
        }
        show_.found(board_root(), cell(first), cell(second), look(random.face(first)),
                    random.match(), random.count() / 2);
        return;
    }
    show_.missed();
    engine().start_routine(*this, wait(), "wait");
}

Routine memo::wait() {
    engine().log("B");
    co_await wait_seconds(1);
    const int a = random.a();
    const int b = random.b();
    const Sprite& face_a = look(random.shown(a));
    const Sprite& face_b = look(random.shown(b));
    cell(a).sprite_renderer().sprite = deafault;
    cell(b).sprite_renderer().sprite = deafault;
    cell(a).collider().enabled = true;
    cell(b).collider().enabled = true;
    random.turn_back();
    show_.turned_back(cell(a), face_a, cell(b), face_b);
}

// --- screen flow ---

void memo::onstartclick() {
    // The English words never change, so they are looked up once.
    static const std::string restart = Strings::english(kRestart);
    static const std::string start = Strings::english(kStart);
    ui::Text& text = require_caption(Start_btn, "Start_btn");
    if (text.text() == restart) {
        // A miss still on view belongs to the old deal: its routine must not
        // turn cards of the new one face down, and a first card left face up
        // must not be judged against a card of the next game.
        engine().stop_routines(*this);

        engine().words().caption(text, kStart);
        engine().log("run");
        deal();
        random.stop_play();
    } else if (text.text() == start) {
        engine().words().caption(text, kRestart);
        enablecollider();
        setDEFsprite();
        random.start_play();
        show_.turned_down();
    }
}

void memo::Open() {
    show = true;
}

void memo::on_gui() {
    if (!show) return;
    shell::request_play_again(engine(), windowRect, [this](int) {
        shell::play_again_rows(engine(), windowRect.width, show, [this] {
            onstartclick();
            show = false;
        });
    });
}

void register_memo(scene::Registry& registry) {
    constexpr int faces = 12;  // two cards of each on the board
    registry.add(scene::ClassBuilder<memo>("memo")
                     .field("memos", &memo::memos, scene::at_least(2 * faces))
                     .field("memo_1", &memo::memo_1, scene::at_least(faces))
                     .field("memo_2", &memo::memo_2, scene::at_least(faces))
                     .field("memo_3", &memo::memo_3, scene::at_least(faces))
                     .field("memo_4", &memo::memo_4, scene::at_least(faces))
                     .field("deafault", &memo::deafault, scene::kNeeded)
                     .field("Start_btn", &memo::Start_btn, scene::kNeeded)
                     .field("pairs_row", &memo::pairs_row)
                     .action("onstartclick", &memo::onstartclick)
                     .action("Open", &memo::Open)
                     .build());
}

}  // namespace pr
