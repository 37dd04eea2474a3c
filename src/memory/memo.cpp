#include "memory/memo.hpp"

#include <stdexcept>
#include <string>

#include "memory/memo_navigation.hpp"
#include "platform/engine.hpp"
#include "platform/require.hpp"
#include "platform/ui/text.hpp"
#include "shell/play_again.hpp"
#include "shell/scenes.hpp"

namespace pr {

namespace {

const char* const kStart = "START";
const char* const kRestart = "Restart";

}  // namespace

memo::memo(const ControllerContext& ctx) : Controller(ctx), show_(ctx.engine) {
    windowRect = shell::play_again_rect(engine().screen_width(), engine().screen_height());
    Sprite_memo.assign(kFaces, Sprite{});
    for (int round = 0; round < 2; ++round) {
        for (int f = 0; f < kFaces; ++f) first_list.add(f);
    }
}

GameObject& memo::board() const {
    return require(memos, "memos");
}

GameObject& memo::cell(int i) const {
    return board().child(i);
}

// --- the deal ---

void memo::start() {
    countC = false;
    counter = 0;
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
    check(first_list);
    addvalue_hasttable();
    match = 0;
    enablecollider();
    setsprite();
    show_.dealt();
}

void memo::check(IntList& alpha) {
    shuffle(alpha, [this](int min, int max) { return engine().random_range(min, max); });
}

void memo::addvalue_hasttable() {
    for (int i = 0; i < first_list.count(); ++i) random.add(i, first_list.get(i));
}

void memo::setsprite() {
    GameObject& cards = board();
    for (int i = 0; i < random.count(); ++i) {
        set_face(cards.child(i), i, Sprite_memo.at(static_cast<std::size_t>(random.at(i))));
    }
}

void memo::setDEFsprite() {
    GameObject& cards = board();
    for (int i = 0; i < random.count(); ++i) set_face(cards.child(i), i, deafault);
}

// The show is told the picture a card leaves as it changes, so that the
// card can flip from it.
void memo::set_face(GameObject& card, int index, const Sprite& face) {
    Sprite& sprite = card.sprite_renderer().sprite;
    if (sprite == face) return;
    show_.changing(card, index, sprite);
    sprite = face;
}

void memo::enablecollider() {
    GameObject& cards = board();
    for (int i = 0; i < random.count(); ++i) cards.child(i).collider().enabled = true;
}

void memo::disablecollider() {
    GameObject& cards = board();
    for (int i = 0; i < random.count(); ++i) cards.child(i).collider().enabled = false;
}

// --- turns ---

void memo::update() {
    if (!engine().input().mouse_button_down(0)) return;
    Vec2 point = engine().input().pointer_world(engine().main_camera());
    if (counter > 1 || !countC) {
        show_.tapped(memos, point);
        return;
    }
    for (int i = 0; i < random.count(); ++i) {
        bool second_card = turn;
        Collider2D* hit = engine().overlap_point(point);
        if (hit == nullptr) continue;
        GameObject& card = cell(i);
        if (hit != &card.collider()) continue;
        const Sprite was = card.sprite_renderer().sprite;
        card.sprite_renderer().sprite = Sprite_memo.at(static_cast<std::size_t>(random.at(i)));
        card.collider().enabled = false;
        show_.turned(card, was);
        if (!second_card) {
            turn = true;
            a = i;
        } else {
            turn = false;
            b = i;
            checkMatcher(a, i);
        }
    }
    show_.tapped(memos, point);
}

void memo::checkMatcher(int first, int second) {
    counter = 2;
    int face_first = random.at(first);
    engine().log(std::to_string(face_first));
    int face_second = random.at(second);
    engine().log(std::to_string(face_second));
    if (face_first == face_second) {
        counter = 0;
        ++match;
        if (match == kFaces) {
            engine().log("You Won");
            disablecollider();
            show = true;
        }
        show_.found(board(), cell(first), cell(second),
                    Sprite_memo.at(static_cast<std::size_t>(face_first)), match);
        return;
    }
    show_.missed();
    engine().start_routine(*this, wait(), "wait");
}

Routine memo::wait() {
    engine().log("B");
    co_await wait_seconds(1);
    const Sprite face_a = cell(a).sprite_renderer().sprite;
    const Sprite face_b = cell(b).sprite_renderer().sprite;
    cell(a).sprite_renderer().sprite = deafault;
    cell(b).sprite_renderer().sprite = deafault;
    cell(a).collider().enabled = true;
    cell(b).collider().enabled = true;
    counter = 0;
    show_.turned_back(cell(a), face_a, cell(b), face_b);
}

// --- screen flow ---

void memo::onstartclick() {
    ui::Text& text = require_caption(Start_btn, "Start_btn");
    if (text.text() == kRestart) {
        // A miss still on view belongs to the old deal: its routine must not
        // turn cards of the new one face down, and a first card left face up
        // must not be judged against a card of the next game.
        engine().stop_routines(*this);
        turn = false;

        text.set_text(kStart);
        engine().log("run");
        deal();
        countC = false;
    } else if (text.text() == kStart) {
        text.set_text(kRestart);
        enablecollider();
        setDEFsprite();
        counter = 0;
        countC = true;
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
