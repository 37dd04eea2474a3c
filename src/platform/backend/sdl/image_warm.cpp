// Getting a frame to come ready while the current one shows (the splash
// stands for two seconds before the menu, whose screen-sized backdrop takes
// the longest of its images): decoded and scaled on a thread of their own,
// taken into the cache between frames, within its budget.

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/image_cache.hpp"
#include "platform/backend/sdl/image_warming.hpp"

namespace pr::sdl {

void ImageCache::warm(const DrawList& frame, bool copies) {
    std::vector<const DrawCommand*> drawn;
    std::string signature = copies ? "copies" : "images";
    for (const DrawCommand& c : frame.commands) {
        if (c.kind != DrawCommand::Kind::sprite || c.sprite.empty() || !finite_rect(c.rect) ||
            c.color.a == 0 || !on_screen(c.rect, frame.width, frame.height)) {
            continue;
        }
        const SDL_Rect dst = pixel_rect(c.rect);
        signature += '|' + scaled_key(c, dst.w, dst.h);
        drawn.push_back(&c);
    }
    if (signature == warmed_frame_) {
        if (warming_ && warming_->done) take_warmed();
        return;
    }
    // Another frame to come is warmed once what is under way is done; none
    // to come (the switch frame): what is under way is waited for.
    if (warming_ && !warming_->done && !drawn.empty()) return;
    // What is under way is taken, what is held let go.
    if (warming_) take_warmed();
    held_images_.clear();
    held_copies_.clear();
    warmed_frame_ = std::move(signature);
    if (drawn.empty()) return;

    auto warming = std::make_unique<Warming>();
    warming->root = root_;
    std::unordered_map<std::string, std::size_t> item_of;
    for (const DrawCommand* c : drawn) {
        auto held = images_.find(c->sprite.image);
        if (held != images_.end() && !held->second.known) continue;  // missing: image() reports
        const bool have_image = held != images_.end() && held->second.loaded();
        const SDL_Rect dst = pixel_rect(c->rect);
        const bool untinted = c->color.r == 255 && c->color.g == 255 && c->color.b == 255;
        std::string key = scaled_key(*c, dst.w, dst.h);
        // As prefetch() makes them: whole copies only, for direct writes.
        const bool copied = copies && software_ && untinted && dst.w > 0 && dst.h > 0 &&
                            part_to_cache(dst, frame.width, frame.height).w == 0;
        // Held until the frame comes, whether made here or before.
        held_images_.push_back(c->sprite.image);
        if (copied) held_copies_.push_back(key);
        auto copy_held = scaled_.find(key);
        const bool copy =
            copied && (copy_held == scaled_.end() || copy_held->second.pixels == nullptr);
        if (!copy && (have_image || copied)) continue;  // nothing to make
        auto [slot, fresh] = item_of.try_emplace(c->sprite.image, warming->items.size());
        if (fresh) warming->items.push_back({c->sprite.image, {}, {}});
        if (copy) {
            warming->items[slot->second].copies.push_back(
                {*c, std::move(key), dst.w, dst.h, nullptr});
        }
    }
    if (warming->items.empty()) return;
    Warming* w = warming.get();
    warming->thread = std::thread([w] { w->run(); });
    warming_ = std::move(warming);
}

void ImageCache::take_warmed() {
    take(*warming_, true);
    warming_.reset();
}

void ImageCache::take(Warming& w, bool images) {
    if (w.thread.joinable()) w.thread.join();
    for (Warming::Item& item : w.items) {
        if (images) {
            auto [at, added] = images_.try_emplace(item.path);
            Image& img = at->second;
            if (added) img.path = item.path;
            const std::size_t bytes =
                item.decoded.pixels == nullptr
                    ? 0
                    : area_bytes(item.decoded.pixels->w, item.decoded.pixels->h);
            if (item.decoded.pixels != nullptr && !img.loaded() &&
                (make_room(bytes) || warmed_bytes() + bytes <= budget_)) {
                adopt(img, std::exchange(item.decoded, {}));
            }
            // Not read, or no room: drawing reads it (and reports it) as ever.
            if (added && !img.loaded()) images_.erase(at);
        }
        for (Warming::Copy& copy : item.copies) {
            auto held = scaled_.find(copy.key);
            if (copy.made == nullptr || (held != scaled_.end() && held->second.pixels != nullptr)) {
                continue;
            }
            const std::size_t bytes = area_bytes(copy.width, copy.height);
            if (!make_room(bytes) && !(images && warmed_bytes() + bytes <= budget_)) continue;
            add_copy(copy.key, bytes).pixels = std::exchange(copy.made, nullptr);
        }
    }
}

const SDL_Surface* ImageCache::stand_in(const DrawCommand& c, Image& img, const SDL_Rect& src,
                                        int w, int h, SDL_Rect& from_rect) {
    if (!deferring_ || !software_ || (src.w == w && src.h == h)) return nullptr;
    std::string key = scaled_key(c, w, h);
    if (cached_copy(key, true) != nullptr) return nullptr;  // drawn from the copy
    // A picture let go for its copies is not decoded for a stand-in: its
    // copy at the old size is stretched, and the image read again on the
    // thread that makes the new copies.
    SDL_Surface* image = nullptr;
    const SDL_Surface* from = nullptr;
    if (Scaled* old = img.loaded() ? nullptr : other_copy(c)) {
        old->last_used = frame_;
        from = old->pixels;
        from_rect = {0, 0, from->w, from->h};
    } else {
        image = pixels(img);
        from = image;
        from_rect = src;
    }
    if (from == nullptr) return nullptr;
    drew_stand_in_ = true;
    // Being made, or queued; copies past what drawing admits in one frame
    // are not made (SDL scales those, as ever, once the others are taken).
    const std::size_t bytes = area_bytes(w, h);
    if (settling_ || deferred_keys_.count(key) != 0 ||
        frame_copy_bytes() + deferred_bytes_ + bytes > kFrameCopyBytes) {
        return from;
    }
    if (!deferred_) {
        deferred_ = std::make_unique<Warming>();
        deferred_->root = root_;
    }
    auto item = std::find_if(deferred_->items.begin(), deferred_->items.end(),
                             [&](const Warming::Item& i) { return i.path == img.path; });
    if (item == deferred_->items.end()) {
        if (image != nullptr) ++image->refcount;  // let go by the Warming
        deferred_->items.push_back({img.path, {image, {}, img.opaque}, {}});
        item = std::prev(deferred_->items.end());
    }
    item->copies.push_back({c, key, w, h, nullptr});
    deferred_keys_.insert(std::move(key));
    deferred_bytes_ += bytes;
    return from;
}

void ImageCache::start_settling() {
    if (!deferred_) {
        // Nothing lacked, or all of it taken: copies are made as drawn.
        if (!settling_) deferring_ = false;
        return;
    }
    if (settling_) return;
    // What the old shape's copies held is let go first, as making the copies
    // one by one would.
    // (freed on its thread: unmapping them takes milliseconds).
    to_free_ = &deferred_->to_free;
    make_room(deferred_bytes_);
    to_free_ = nullptr;
    deferred_bytes_ = 0;
    settling_ = std::move(deferred_);
    Warming* w = settling_.get();
    settling_->thread = std::thread([w] { w->run(); });
}

void ImageCache::take_settled() {
    take(*settling_, false);  // its images are the ones held: only the copies are new
    settling_.reset();
    deferred_keys_.clear();
    deferring_ = false;
}

std::size_t ImageCache::warmed_bytes() const {
    std::vector<const std::string*> paths;
    for (const std::string& path : held_images_) paths.push_back(&path);
    std::sort(paths.begin(), paths.end(), [](auto a, auto b) { return *a < *b; });
    paths.erase(std::unique(paths.begin(), paths.end(), [](auto a, auto b) { return *a == *b; }),
                paths.end());
    std::size_t bytes = 0;
    for (const std::string* path : paths) {
        if (auto it = images_.find(*path); it != images_.end()) bytes += bytes_of(it->second);
    }
    for (const std::string& key : held_copies_) {
        if (auto it = scaled_.find(key); it != scaled_.end()) bytes += it->second.bytes;
    }
    return bytes;
}

void ImageCache::hold_warmed() {
    for (const std::string& path : held_images_) {
        if (auto it = images_.find(path); it != images_.end()) {
            it->second.last_used = frame_;
            it->second.pixels_used = frame_;
        }
    }
    for (const std::string& key : held_copies_) {
        if (auto it = scaled_.find(key); it != scaled_.end()) it->second.last_used = frame_;
    }
}

}  // namespace pr::sdl
