#include "puzzle/sliding_puzzle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/engine.hpp"
#include "platform/require.hpp"
#include "shell/play_again.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/scenes.hpp"

namespace pr {

namespace {

const Sprite& sprite_entry(const std::vector<Sprite>& set, int index, const char* field) {
    if (index < 0 || index >= static_cast<int>(set.size())) {
        throw std::out_of_range(std::string("the sprite array ") + field + " has no entry " +
                                std::to_string(index) + " (it has " + std::to_string(set.size()) +
                                ")");
    }
    return set[static_cast<std::size_t>(index)];
}

}  // namespace

sliding_puzzle::sliding_puzzle(const ControllerContext& ctx, const PuzzleLevel& level)
    : Controller(ctx), level_(level), show_(ctx.engine), solver_(level.n) {
    windowRect = shell::play_again_rect(engine().screen_width(), engine().screen_height());
    windowRect1 = shell::level_dialog_rect(engine().screen_width(), engine().screen_height());
    Playing_S_puzzle.assign(static_cast<std::size_t>(level_.cells()), Sprite{});
    for (int p = 0; p < level_.cells(); ++p) first_list.add(p);
}

// --- board model ---

void sliding_puzzle::start() {
    windowRect1 = shell::level_dialog_rect(engine().screen_width(), engine().screen_height());
    windowRect = shell::play_again_rect(engine().screen_width(), engine().screen_height());
    require_caption(SetPre_btn, "SetPre_btn").set_text("PREVIEW");
    require_caption(randmize_btn, "randmize_btn").set_text("RANDOMIZE");

    static constexpr std::array<std::vector<Sprite> sliding_puzzle::*, 10> kSets{
        &sliding_puzzle::puzzle1, &sliding_puzzle::puzzle2, &sliding_puzzle::puzzle3,
        &sliding_puzzle::puzzle4, &sliding_puzzle::puzzle5, &sliding_puzzle::puzzle6,
        &sliding_puzzle::puzzle7, &sliding_puzzle::puzzle8, &sliding_puzzle::puzzle9,
        &sliding_puzzle::puzzle10};
    static constexpr std::array<const char*, 10> kSetNames{
        "puzzle1", "puzzle2", "puzzle3", "puzzle4", "puzzle5",
        "puzzle6", "puzzle7", "puzzle8", "puzzle9", "puzzle10"};
    int k = puzzle_navigation::puzzle_nav;
    if (k >= 0 && k < static_cast<int>(kSets.size())) {
        const auto& set = this->*kSets[static_cast<std::size_t>(k)];
        for (int i = 0; i < level_.cells(); ++i) {
            Playing_S_puzzle[static_cast<std::size_t>(i)] =
                sprite_entry(set, i, kSetNames[static_cast<std::size_t>(k)]);
        }
    }

    show_.set_label(moves_label);
    random.clear();
    setpreview();
    stop_hint();
    refresh_help();
}

void sliding_puzzle::setsprite() {
    for (int k = 0; k < random.count(); ++k) {
        cell(k).sprite_renderer().sprite = piece_sprite(random.at(k));
    }
}

void sliding_puzzle::print_value() {
    for (int k = 0; k < random.count(); ++k) {
        engine().log(std::to_string(k) + " " + std::to_string(random.at(k)));
    }
}

GameObject& sliding_puzzle::board() const {
    return require(playing_puzzle, "playing_puzzle");
}

GameObject& sliding_puzzle::cell(int k) const {
    return board().child(k);
}

const Sprite& sliding_puzzle::piece_sprite(int piece) const {
    return sprite_entry(Playing_S_puzzle, piece, "Playing_S_puzzle");
}

// --- taps and moves ---

void sliding_puzzle::update() {
    if (engine().input().mouse_button_down(0)) {
        if (showing_ && board_tapped()) showing_ = false;
        Vec2 point = engine().input().pointer_world(engine().main_camera());
        // The query is repeated for every cell and the loop never stops early;
        // the colliders overlap nowhere, so one tap matches one cell at most.
        for (int k = 0; k < random.count(); ++k) {
            Collider2D* hit = engine().overlap_point(point);
            if (hit != nullptr && hit == &cell(k).collider()) tap(k);
        }
    }
    if (engine().input().escape_down()) go_back();
    read_keys();
    run_showme();
    if (checkbtn1) solver_.prepare(kTableWorkPerFrame);
    show_hint();
    refresh_help();
}

void sliding_puzzle::tap(int k) {
    engine().log(std::to_string(k));
    click_check(k);
}

void sliding_puzzle::click_check(int i) {
    if (i < 0 || i >= level_.cells()) return;
    if (i == 5) cell5_before();
    bool moved = false;
    for (int b : level_.neighbours.at(static_cast<std::size_t>(i))) {
        if (random.at(b) == level_.blank()) {
            swaping(i, b);
            moved = true;
            break;
        }
    }
    if (!moved) show_.blocked(cell(i));
    if (i == 5) cell5_after();
}

void sliding_puzzle::swaping(int a, int b) {
    const PuzzleShow::Snapshot& before = show_.snapshot(playing_puzzle);
    int p = random.at(a);
    random.remove(a);
    random.add(a, level_.blank());
    random.remove(b);
    random.add(b, p);
    cell(a).collider().enabled = false;
    cell(b).collider().enabled = true;
    setsprite();
    const bool solved = winchecker();
    // The win dialog praises the child's own win; a board that show-me
    // finished shows the solved picture and a quiet word instead.
    if (solved) {
        setwin();
        if (!showme_move_) show = true;
    }
    show_.moved(board(), before, a, b, solved, showme_move_);
    note_move(a, b);
}

// --- shuffle ---

void sliding_puzzle::Randomize() {
    const PuzzleShow::Snapshot& before = show_.snapshot(playing_puzzle);
    random.clear();
    check(first_list);
    addvalue_hasttable();
    make_solvable();
    for (int c = 0; c < level_.blank(); ++c) cell(c).collider().enabled = true;
    cell(level_.blank()).collider().enabled = false;
    require_caption(SetPre_btn, "SetPre_btn").set_text("PREVIEW");
    setsprite();
    checkbtn = true;
    checkbtn1 = true;
    show_.shuffled(board(), before);
    // A new board: nothing to take back, no plan, no help running.
    history_.clear();
    plan_.clear();
    plan_board_.clear();
    plan_provisional_ = false;
    showing_ = false;
    stop_hint();
}

void sliding_puzzle::note_move(int a, int b) {
    if (undoing_) {
        if (!history_.empty()) history_.pop_back();
    } else {
        history_.push_back({a, b});
    }
    // The cached plan holds as long as its own first move is the one made.
    if (!plan_.empty() && plan_.front() == a) {
        plan_.erase(plan_.begin());
        plan_board_ = arrangement();
    } else {
        plan_.clear();
        plan_board_.clear();
    }
    stop_hint();
}

void sliding_puzzle::check(IntList& alpha) {
    shuffle(alpha, [this](int min, int max) { return engine().random_range(min, max); });
}

void sliding_puzzle::addvalue_hasttable() {
    for (int i = 0; i < first_list.count(); ++i) random.add(i, first_list.get(i));
    const int last = level_.blank();
    if (random.at(last) == level_.blank()) return;
    for (int k = 0; k < random.count(); ++k) {
        if (random.at(k) != level_.blank()) continue;
        int t = random.at(last);
        random.remove(last);
        random.add(last, level_.blank());
        random.remove(k);
        random.add(k, t);
    }
}

// With the blank in its own cell, only an even order of the other pieces can
// be solved. One exchange maps the odd orders one to one onto the even ones,
// so every solvable board stays equally likely.
void sliding_puzzle::make_solvable() {
    const int last = level_.blank();
    int inversions = 0;
    for (int a = 0; a < last; ++a) {
        for (int b = a + 1; b < last; ++b) {
            if (random.at(a) > random.at(b)) ++inversions;
        }
    }
    if (inversions % 2 == 0) return;
    int first = random.at(0);
    int second = random.at(1);
    random.remove(0);
    random.add(0, second);
    random.remove(1);
    random.add(1, first);
}

// --- win and preview ---

bool sliding_puzzle::winchecker() {
    bool result = false;
    for (int i = 0; i < random.count(); ++i) {
        if (random.at(i) != i) return false;
        result = true;
    }
    return result;
}

void sliding_puzzle::setwin() {
    for (int c = 0; c < level_.blank(); ++c) cell(c).sprite_renderer().sprite = piece_sprite(c);
    cell(level_.blank()).sprite_renderer().sprite =
        sprite_entry(lastSpritr, puzzle_navigation::puzzle_nav, "lastSpritr");
}

void sliding_puzzle::setpreview() {
    ui::Text& text = require_caption(SetPre_btn, "SetPre_btn");
    const PuzzleShow::Snapshot& before = show_.snapshot(playing_puzzle);
    if (text.text() == "CONTINUE") {
        text.set_text("PREVIEW");
        checkbtn = false;
        setsprite();
    } else {
        setwin();
    }
    if (checkbtn && checkbtn1) {
        text.set_text("CONTINUE");
    } else {
        checkbtn = true;
    }
    show_.previewed(board(), before);
}

// --- dialogs and exits ---

void sliding_puzzle::on_gui() {
    gui::Gui& g = engine().gui();
    if (show) shell::request_play_again(engine(), windowRect, [this](int id) { DialogWindow(id); });
    if (show1) {
        windowRect1 =
            g.window(0, windowRect1, "CHANGE LEVEL", [this](int id) { DialogWindow1(id); });
        g.skin().window.font_size = 30;
    }
}

void sliding_puzzle::DialogWindow(int /*windowID*/) {
    shell::play_again_rows(engine(), windowRect.width, show, [this] {
        show = false;
        Randomize();
    });
}

void sliding_puzzle::DialogWindow1(int /*windowID*/) {
    gui::Gui& g = engine().gui();
    g.skin().label.font_size = 20;
    g.skin().button.font_size = 40;
    // The rows take the win dialog's width, not their own window's.
    const float w = windowRect.width;
    g.label({5, 50, w, 60}, "Please select the level");
    if (g.button({5, 100, w + 40, 40}, "EASY")) {
        engine().load_scene(shell::kEasyScene);
        show1 = false;
    }
    if (g.button({5, 150, w + 40, 40}, "Hard")) {
        engine().load_scene(shell::kHardScene);
        show1 = false;
    }
    if (g.button({5, 200, w + 40, 40}, "VERY Hard")) {
        engine().load_scene(shell::kVeryHardScene);
        show1 = false;
    }
    if (g.button({5, 250, w + 40, 40}, "CANCEL")) show1 = false;
}

// --- help: hint, show me, undo; keys ---

namespace {

constexpr double kHintSeconds = 1.0;
// Show-me plays its first moves four a second, so that the child sees the
// way, then ever quicker, and is done within kShowMeLimit of game time
// however long the plan.
constexpr double kShowMeSeconds = 0.25;
constexpr int kShowMeSlowMoves = 8;
constexpr double kShowMeQuicker = 0.95;  // each move after those
constexpr double kShowMeFastest = 0.06;
constexpr double kShowMeLimit = 18.0;
constexpr float kNudge = 0.18f;  // of the way to the empty cell, at most

}  // namespace

solver::Board sliding_puzzle::arrangement() const {
    solver::Board b;
    if (random.count() != level_.cells()) return b;
    for (int k = 0; k < level_.cells(); ++k) b.push_back(random.at(k));
    return b;
}

int sliding_puzzle::empty_cell() const {
    int k = 0;
    while (random.at(k) != level_.blank()) ++k;
    return k;
}

bool sliding_puzzle::playing() {
    if (random.count() != level_.cells()) return false;
    ui::Text* text = SetPre_btn != nullptr ? SetPre_btn->caption() : nullptr;
    if (text != nullptr && text->text() == "CONTINUE") return false;
    return !winchecker();
}

const std::vector<int>* sliding_puzzle::plan() {
    solver::Board b = arrangement();
    if (b.empty()) return nullptr;
    if (b != plan_board_ || (plan_provisional_ && !solver_.better_later())) {
        const bool provisional = solver_.better_later();
        auto found = solver_.solve(b);
        if (!found) return nullptr;
        plan_ = std::move(found->taps);
        plan_board_ = std::move(b);
        plan_provisional_ = provisional;
    }
    return &plan_;
}

void sliding_puzzle::Hint() {
    if (!playing()) return;
    const std::vector<int>* p = plan();
    if (p == nullptr || p->empty()) return;
    hint_cell_ = p->front();
    hint_since_ = engine().time();
    show_hint();
}

// The glow stands over the hinted cell; the copy of its piece on top leans
// toward the empty cell twice in the second.
void sliding_puzzle::show_hint() {
    if (hint_cell_ < 0) return;
    const double t = engine().time() - hint_since_;
    if (hint_glow == nullptr || t >= kHintSeconds || !playing()) {
        stop_hint();
        return;
    }
    const int empty = empty_cell();
    GameObject& piece = cell(hint_cell_);
    Vec2 from = piece.world_position();
    Vec2 to = cell(empty).world_position();
    const float beat = static_cast<float>(std::abs(std::sin(2 * 3.14159265358979 * t)));
    const float lean = kNudge * beat;
    hint_glow->set_active(true);
    if (Fill* f = hint_glow->find_fill()) f->color.a = static_cast<std::uint8_t>(140 + 115 * beat);
    hint_glow->position = from;
    hint_glow->size = {piece.size.x * 1.1f, piece.size.y * 1.1f};
    if (hint_glow->child_count() > 0) {
        GameObject& copy = hint_glow->child(0);
        copy.position = {(to.x - from.x) * lean, (to.y - from.y) * lean};
        copy.size = piece.size;
        if (SpriteRenderer* r = copy.find_sprite_renderer())
            r->sprite = piece.sprite_renderer().sprite;
    }
}

void sliding_puzzle::stop_hint() {
    hint_cell_ = -1;
    if (hint_glow != nullptr) hint_glow->set_active(false);
}

// Pressed again while it plays, it goes on as it was.
void sliding_puzzle::ShowMe() {
    if (showing_ || !playing() || plan() == nullptr) return;
    stop_hint();
    showing_ = true;
    showme_due_ = engine().time();
    showme_since_ = engine().time();
    showme_made_ = 0;
    show_.helping();
}

namespace {

// The pause after show-me's move number `made` (counted from 1).
double paced(int made) {
    if (made <= kShowMeSlowMoves) return kShowMeSeconds;
    return std::max(kShowMeFastest,
                    kShowMeSeconds * std::pow(kShowMeQuicker, made - kShowMeSlowMoves));
}

}  // namespace

// The pace above, all of it quicker where the moves left would not be done
// in the time left.
double sliding_puzzle::showme_step(std::size_t moves_left) const {
    const double step = paced(showme_made_);
    double needed = 0;
    for (std::size_t k = 0; k < moves_left; ++k)
        needed += paced(showme_made_ + static_cast<int>(k));
    const double left = std::max(0.0, kShowMeLimit - (showme_due_ - showme_since_));
    return needed <= left ? step : step * left / needed;
}

void sliding_puzzle::on_application_focus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (!focused) {
        unfocused_since_ = engine().time();
        return;
    }
    // The time away does not count against the show.
    const double away = engine().time() - unfocused_since_;
    showme_due_ += away;
    showme_since_ += away;
}

// One move of the plan when its time has come, made as a tap makes it.
void sliding_puzzle::run_showme() {
    if (!showing_) return;
    if (!playing()) {
        showing_ = false;
        return;
    }
    if (!focused_ || engine().time() < showme_due_) return;
    const std::vector<int>* p = plan();
    if (p == nullptr || p->empty()) {
        showing_ = false;
        return;
    }
    const std::size_t moves = history_.size();
    const std::size_t left = p->size() - 1;
    showme_move_ = true;
    try {
        tap(p->front());
    } catch (...) {
        showme_move_ = false;
        throw;
    }
    showme_move_ = false;
    ++showme_made_;
    showme_due_ += showme_step(left);
    if (history_.size() == moves || !playing()) showing_ = false;
}

// A solved board is not taken back: the win dialog is up over it.
void sliding_puzzle::Undo() {
    if (history_.empty() || random.count() != level_.cells() || winchecker()) return;
    showing_ = false;
    const std::size_t moves = history_.size();
    undoing_ = true;
    try {
        tap(history_.back().to);
    } catch (...) {
        undoing_ = false;
        throw;
    }
    undoing_ = false;
    if (history_.size() == moves) history_.clear();  // the board no longer matches it
}

bool sliding_puzzle::board_tapped() const {
    if (playing_puzzle == nullptr) return false;
    Vec2 p = engine().input().pointer_world(engine().main_camera());
    Vec2 c = playing_puzzle->world_position();
    Vec2 half{playing_puzzle->size.x / 2, playing_puzzle->size.y / 2};
    return std::abs(p.x - c.x) <= half.x && std::abs(p.y - c.y) <= half.y;
}

// An arrow names the way the piece goes: left slides the piece on the right
// of the empty cell into it.
void sliding_puzzle::read_keys() {
    if (random.count() != level_.cells()) return;
    const Input& in = engine().input();
    const int n = level_.n;
    const int empty = empty_cell();
    const int r = empty / n;
    const int c = empty % n;
    int k = -1;
    if (in.key_down(Key::left) && c < n - 1) k = empty + 1;
    if (in.key_down(Key::right) && c > 0) k = empty - 1;
    if (in.key_down(Key::up) && r < n - 1) k = empty + n;
    if (in.key_down(Key::down) && r > 0) k = empty - n;
    if (k < 0) return;
    showing_ = false;
    tap(k);
}

void sliding_puzzle::refresh_help() {
    const bool live = playing();
    if (hint_btn != nullptr) hint_btn->set_active(live);
    if (showme_btn != nullptr) showme_btn->set_active(live);
    if (undo_btn != nullptr) undo_btn->set_active(!history_.empty() && !winchecker());
}

// The back gesture closes the level dialog first, as its CANCEL would; over
// the win dialog it does what that dialog's Exit does; otherwise what the
// back arrow does.
void sliding_puzzle::go_back() {
    if (show1) {
        show1 = false;
    } else if (show) {
        engine().load_scene(shell::kMenuScene);
        show = false;
    } else {
        back();
    }
}

void sliding_puzzle::back() {
    engine().log("Run");
    engine().load_scene(shell::kMenuScene);
}

}  // namespace pr
