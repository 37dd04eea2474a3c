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

PreviewPress preview_press(const std::string& caption, bool checkbtn, bool checkbtn1) {
    const bool ends = caption == Strings::english("puzzle.continue");
    return {ends, (ends ? false : checkbtn) && checkbtn1};
}

sliding_puzzle::sliding_puzzle(const ControllerContext& ctx, int n)
    : Controller(ctx), random(n), show_(ctx.engine, Playing_S_puzzle), solver_(n), plan_board_(n) {
    windowRect = shell::play_again_rect(engine().screen_width(), engine().screen_height());
    windowRect1 = shell::level_dialog_rect(engine().screen_width(), engine().screen_height());
    Playing_S_puzzle.assign(static_cast<std::size_t>(n * n), Sprite{});
    for (int p = 0; p < n * n; ++p) first_list.add(p);
}

// --- board model ---

void sliding_puzzle::start() {
    windowRect1 = shell::level_dialog_rect(engine().screen_width(), engine().screen_height());
    windowRect = shell::play_again_rect(engine().screen_width(), engine().screen_height());
    engine().words().caption(require_caption(SetPre_btn, "SetPre_btn"), "puzzle.preview");
    engine().words().caption(require_caption(randmize_btn, "randmize_btn"), "puzzle.randomize");

    static constexpr std::array<std::vector<Sprite> sliding_puzzle::*, 10> kSets{
        &sliding_puzzle::puzzle1, &sliding_puzzle::puzzle2, &sliding_puzzle::puzzle3,
        &sliding_puzzle::puzzle4, &sliding_puzzle::puzzle5, &sliding_puzzle::puzzle6,
        &sliding_puzzle::puzzle7, &sliding_puzzle::puzzle8, &sliding_puzzle::puzzle9,
        &sliding_puzzle::puzzle10};
    static constexpr std::array<const char*, 10> kSetNames{
        "puzzle1", "puzzle2", "puzzle3", "puzzle4", "puzzle5",
        "puzzle6", "puzzle7", "puzzle8", "puzzle9", "puzzle10"};
    int k = puzzle_navigation::puzzle_nav;
    const int cells = random.blank() + 1;
    if (k >= 0 && k < static_cast<int>(kSets.size())) {
        const auto& set = this->*kSets[static_cast<std::size_t>(k)];
        for (int i = 0; i < cells; ++i) {
            Playing_S_puzzle[static_cast<std::size_t>(i)] =
                sprite_entry(set, i, kSetNames[static_cast<std::size_t>(k)]);
        }
    }

    show_.set_label(moves_label);
    show_.set_last_piece(k >= 0 && k < static_cast<int>(lastSpritr.size())
                             ? &lastSpritr[static_cast<std::size_t>(k)]
                             : nullptr);
    random.clear();
    setpreview();
    stop_hint();
    refresh_help();
}

void sliding_puzzle::setsprite() {
    for (int k = 0; k < random.count(); ++k) {
        cell(k).sprite_renderer().sprite = piece_sprite(random.at(k));
    }
    if (random.count() > 0) shows_ = PuzzleShow::Shows::arrangement;
}

void sliding_puzzle::print_value() {
    for (int k = 0; k < random.count(); ++k) {
        engine().log(std::to_string(k) + " " + std::to_string(random.at(k)));
    }
}

GameObject& sliding_puzzle::board_root() const {
    return require(playing_puzzle, "playing_puzzle");
}

GameObject& sliding_puzzle::cell(int k) const {
    return board_root().child(k);
}

const Sprite& sliding_puzzle::piece_sprite(int piece) const {
    return sprite_entry(Playing_S_puzzle, piece, "Playing_S_puzzle");
}

// --- taps and moves ---

void sliding_puzzle::update() {
    if (engine().input().mouse_button_down(0)) {
        if (showing_ && board_tapped()) showing_ = false;
        // The cells' colliders overlap nowhere, so a tap is on one cell at
        // most; the move it makes switches off only that cell's collider and
        // switches on one beside it, so a second look would find no cell.
        const int k = cell_under_pointer();
        if (k >= 0) tap(k);
    }
    if (engine().input().escape_down()) go_back();
    read_keys();
    run_showme();
    if (checkbtn1) solver_.prepare(kTableWorkPerFrame);
    show_hint();
    refresh_help();
}

int sliding_puzzle::cell_under_pointer() const {
    if (random.count() == 0) return -1;
    Vec2 point = engine().input().pointer_world(engine().main_camera());
    Collider2D* hit = engine().overlap_point(point);
    if (hit == nullptr) return -1;
    for (int k = 0; k < random.count(); ++k) {
        if (hit == &cell(k).collider()) return k;
    }
    return -1;
}

void sliding_puzzle::tap(int k) {
    engine().log(std::to_string(k));
    click_check(k);
}

void sliding_puzzle::click_check(int i) {
    if (i < 0 || i > random.blank()) return;
    if (i == 5) cell5_before();
    const int b = random.empty_next_to(i);
    if (b >= 0) {
        swaping(i, b);
    } else {
        show_.blocked(cell(i));
    }
    if (i == 5) cell5_after();
}

// `b` is the empty cell next to `a`.
void sliding_puzzle::swaping(int a, int b) {
    const PuzzleShow::View before = view();
    random.move(a);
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
    show_.moved(board_root(), before, view(), a, b, solved, showme_move_);
    note_move(before.board);
}

// --- shuffle ---

void sliding_puzzle::Randomize() {
    const PuzzleShow::View before = view();
    random.clear();
    random.shuffle(first_list,
                   [this](int min, int max) { return engine().random_range(min, max); });
    for (int c = 0; c < random.blank(); ++c) cell(c).collider().enabled = true;
    cell(random.blank()).collider().enabled = false;
    engine().words().caption(require_caption(SetPre_btn, "SetPre_btn"), "puzzle.preview");
    setsprite();
    checkbtn = true;
    checkbtn1 = true;
    show_.shuffled(board_root(), before, view());
    // A new board: nothing to take back, no plan, no help running.
    history_.clear();
    plan_.clear();
    plan_board_.clear();
    plan_provisional_ = false;
    showing_ = false;
    stop_hint();
}

void sliding_puzzle::note_move(const SlidingBoard& before) {
    if (undoing_) {
        if (!history_.empty()) history_.pop_back();
    } else {
        history_.push_back(before);
    }
    // The cached plan holds as long as its own first move is the one made:
    // the cell tapped is the empty one now.
    if (!plan_.empty() && plan_.front() == random.empty_cell()) {
        plan_.erase(plan_.begin());
        plan_board_ = random;
    } else {
        plan_.clear();
        plan_board_.clear();
    }
    stop_hint();
}

// --- win and preview ---

void sliding_puzzle::setwin() {
    for (int c = 0; c < random.blank(); ++c) cell(c).sprite_renderer().sprite = piece_sprite(c);
    cell(random.blank()).sprite_renderer().sprite =
        sprite_entry(lastSpritr, puzzle_navigation::puzzle_nav, "lastSpritr");
    shows_ = PuzzleShow::Shows::picture;
}

void sliding_puzzle::setpreview() {
    ui::Text& text = require_caption(SetPre_btn, "SetPre_btn");
    const PuzzleShow::View before = view();
    const PreviewPress press = preview_press(text.text(), checkbtn, checkbtn1);
    if (press.ends_preview) {
        engine().words().caption(text, "puzzle.preview");
        checkbtn = false;
        setsprite();
    } else {
        setwin();
    }
    if (press.to_continue) {
        engine().words().caption(text, "puzzle.continue");
    } else {
        checkbtn = true;
    }
    show_.previewed(board_root(), before, view());
}

// --- dialogs and exits ---

void sliding_puzzle::on_gui() {
    gui::Gui& g = engine().gui();
    if (show) shell::request_play_again(engine(), windowRect, [this](int id) { DialogWindow(id); });
    if (show1) {
        windowRect1 = g.window(0, windowRect1, engine().words().word("puzzle.change_level"),
                               [this](int id) { DialogWindow1(id); });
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
    const Words& words = engine().words();
    g.label({5, 50, w, 60}, words.word("levels.question"));
    if (g.button({5, 100, w + 40, 40}, words.word("levels.easy"))) {
        engine().load_scene(shell::kEasyScene);
        show1 = false;
    }
    if (g.button({5, 150, w + 40, 40}, words.word("levels.hard"))) {
        engine().load_scene(shell::kHardScene);
        show1 = false;
    }
    if (g.button({5, 200, w + 40, 40}, words.word("levels.very_hard"))) {
        engine().load_scene(shell::kVeryHardScene);
        show1 = false;
    }
    if (g.button({5, 250, w + 40, 40}, words.word("levels.cancel"))) show1 = false;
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

bool sliding_puzzle::playing() {
    if (random.count() == 0) return false;
    ui::Text* text = SetPre_btn != nullptr ? SetPre_btn->caption() : nullptr;
    if (text != nullptr && text->text() == Strings::english("puzzle.continue")) return false;
    return !winchecker();
}

const std::vector<int>* sliding_puzzle::plan() {
    if (random.count() == 0) return nullptr;
    if (random != plan_board_ || (plan_provisional_ && !solver_.better_later())) {
        const bool provisional = solver_.better_later();
        auto found = solver_.solve(random.cells());
        if (!found) return nullptr;
        plan_ = std::move(found->taps);
        plan_board_ = random;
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
    const int empty = random.empty_cell();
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
            r->sprite = piece_sprite(random.at(hint_cell_));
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
    if (history_.empty() || random.count() == 0 || winchecker()) return;
    showing_ = false;
    const std::size_t moves = history_.size();
    undoing_ = true;
    try {
        // The piece goes back from the cell that was empty before the move.
        tap(history_.back().empty_cell());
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
    if (random.count() == 0) return;
    const Input& in = engine().input();
    const int empty = random.empty_cell();
    int k = -1;
    auto from = [&](Key key, int rows, int columns) {
        const int c = random.beside(empty, rows, columns);
        if (in.key_down(key) && c >= 0) k = c;
    };
    from(Key::left, 0, 1);
    from(Key::right, 0, -1);
    from(Key::up, 1, 0);
    from(Key::down, -1, 0);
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
