#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/image_cache.hpp"

namespace pr::sdl {

namespace {

constexpr unsigned kMostThreads = 4;
// A picture's copies together at most this fraction of it: drawn as a
// thumbnail.
constexpr std::size_t kThumbnail = 4;

// The bytes an image file will decode to, from a PNG's header; 0 when it
// cannot tell.
std::size_t decoded_bytes(const std::filesystem::path& file) {
    unsigned char head[24];
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (rw == nullptr) return 0;
    const bool read = SDL_RWread(rw, head, sizeof head, 1) == 1;
    SDL_RWclose(rw);
    if (!read || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        return 0;
    }
    auto big_endian = [&](int at) {
        return std::size_t{head[at]} << 24 | std::size_t{head[at + 1]} << 16 |
               std::size_t{head[at + 2]} << 8 | std::size_t{head[at + 3]};
    };
    return big_endian(16) * big_endian(20) * 4;
}

// One image's work: decoding it if it is not held, then the scaled copies
// of it this frame draws and the cache lacks. One thread does all of an
// image's work, so no two touch one surface.
struct Job {
    Image* image = nullptr;
    bool decode = false;
    bool added = false;  // its entry made here
    // Drawn from its decoded pixels, not only through copies: decoded, it
    // is kept; otherwise it is let go once its copies are made.
    bool keep = false;
    bool dropped = false;  // decoded, its copies made, and let go
    int width = 0;         // of the decoded image let go
    int height = 0;
    struct Copy {
        const DrawCommand* command = nullptr;
        std::string key;
        int width = 0;
        int height = 0;
        SDL_Surface* made = nullptr;
    };
    std::vector<Copy> copies;
};

}  // namespace

void ImageCache::prefetch(const DrawList& frame, std::size_t first, bool copies,
                          const std::function<void()>& meanwhile) {
    // Most frames draw only what is held: they pay one look-up a sprite.
    auto drawn = [&](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::sprite && !c.sprite.empty() && finite_rect(c.rect) &&
               c.color.a != 0 && on_screen(c.rect, frame.width, frame.height);
    };
    // A picture let go for its copies needs no decoding where a copy held
    // draws it, or, on a turn, where its copy at the old size stands in.
    auto copy_serves = [&](const DrawCommand& c) {
        return served_by_copy(c, copies, frame.width, frame.height) ||
               stands_in_from_copy(c, copies, frame.width, frame.height);
    };
    const bool any_missing =
        std::any_of(frame.commands.begin() +
                        static_cast<std::ptrdiff_t>(std::min(first, frame.commands.size())),
                    frame.commands.end(), [&](const DrawCommand& c) {
                        if (!drawn(c)) return false;
                        auto it = images_.find(c.sprite.image);
                        return it == images_.end() ||
                               (it->second.known && !it->second.loaded() && !copy_serves(c));
                    });
    if (!any_missing) return;
    std::vector<Job> jobs;
    std::unordered_map<std::string, std::size_t> job_of;
    std::unordered_set<std::string> keys;
    std::size_t work = 0;
    std::size_t frame_copies = 0;  // the bytes of every copy the frame draws
    for (std::size_t i = first; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        if (!drawn(c)) continue;
        auto [at, added] = images_.try_emplace(c.sprite.image);
        Image& img = at->second;
        if (added) img.path = c.sprite.image;
        if (!added && !img.known) continue;  // missing: image() reports it
        img.last_used = frame_;              // drawn this frame: not to be evicted for another
        auto [slot, fresh] = job_of.try_emplace(c.sprite.image, jobs.size());
        if (fresh) jobs.push_back({&img, false, added, false, false, 0, 0, {}});
        // Its decoded pixels are needed unless a copy held draws it.
        if (added || !copy_serves(c)) {
            Job& job = jobs[slot->second];
            if (img.loaded()) {
                img.pixels_used = frame_;
            } else if (!job.decode) {
                job.decode = true;
                ++work;
            }
        }
        const SDL_Rect dst = pixel_rect(c.rect);
        const bool untinted = c.color.r == 255 && c.color.g == 255 && c.color.b == 255;
        if (!copies || !software_ || !untinted || dst.w <= 0 || dst.h <= 0) {
            jobs[slot->second].keep = true;
            continue;
        }
        std::string key = scaled_key(c, dst.w, dst.h);
        if (!keys.insert(key).second) continue;
        frame_copies += static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h) * 4;
        // Parts of copies (part_to_cache) are cut when drawn.
        if (part_to_cache(dst, frame.width, frame.height).w > 0) {
            jobs[slot->second].keep = true;
            continue;
        }
        if (auto it = scaled_.find(key); it != scaled_.end() && it->second.pixels != nullptr) {
            continue;
        }
        jobs[slot->second].copies.push_back({&c, std::move(key), dst.w, dst.h, nullptr});
        ++work;
    }
    // Where the copies would not all be admitted, drawing decides which are.
    if (frame_copies > kFrameCopyBytes) {
        for (Job& job : jobs) {
            work -= job.copies.size();
            job.copies.clear();
            job.keep = true;
        }
    }
    // Room first, as drawing one by one would make it, so that what is
    // evicted for them is not held beside them.
    std::size_t bytes = 0;
    std::size_t thumbnails = 0;  // decoded images perhaps let go after their copies
    for (const Job& job : jobs) {
        if (job.decode) {
            (job.keep ? bytes : thumbnails) +=
                job.image->known ? static_cast<std::size_t>(job.image->width) *
                                       static_cast<std::size_t>(job.image->height) * 4
                                 : decoded_bytes(root_ / job.image->path);
        }
        for (const Job::Copy& copy : job.copies) {
            bytes +=
                static_cast<std::size_t>(copy.width) * static_cast<std::size_t>(copy.height) * 4;
        }
    }
    // Only where holding them too would push others out of the budget.
    const bool pressed = bytes_ + bytes + thumbnails > budget_;
    if (work >= 2) make_room(bytes);
    std::vector<Decoded> decoded(jobs.size());
    auto run = [&](std::size_t j) {
        Job& job = jobs[j];
        if (job.decode) decoded[j] = read(root_ / job.image->path);
        SDL_Surface* from = job.decode ? decoded[j].pixels : job.image->pixels;
        if (from == nullptr) return;
        for (Job::Copy& copy : job.copies) {
            SDL_Rect src;
            if (!cell_rect(copy.command->sprite, from->w, from->h, src)) continue;
            crop_to_cover(*copy.command, src);
            if (src.w == copy.width && src.h == copy.height) continue;  // drawn as it is
            copy.made = scale(from, src, copy.width, copy.height);
        }
        // Decoded only for copies a fraction of its size (a thumbnail, as
        // the menu's card sets), with the budget pressed: let go here,
        // while the other threads decode, rather than held beside them.
        // Others are kept: a turn draws its stand-ins from them and makes
        // their new copies.
        std::size_t copies_bytes = 0;
        bool all_made = true;
        for (const Job::Copy& copy : job.copies) {
            all_made = all_made && copy.made != nullptr;
            copies_bytes += area_bytes(copy.width, copy.height);
        }
        if (pressed && job.decode && !job.keep && !job.copies.empty() && all_made &&
            area_bytes(from->w, from->h) > kThumbnail * copies_bytes) {
            Decoded& d = decoded[j];
            job.width = d.pixels->w;
            job.height = d.pixels->h;
            SDL_FreeSurface(d.pixels);
            d.pixels = nullptr;
            job.dropped = true;
        }
    };
    if (work >= 2) {
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) run(j);
        };
        const unsigned threads = std::min<std::size_t>(
            {kMostThreads, std::max(1u, std::thread::hardware_concurrency()), jobs.size()});
        std::vector<std::thread> helpers;
        for (unsigned t = 0; t < threads; ++t) helpers.emplace_back(worker);
        meanwhile();
        worker();
        for (auto& h : helpers) h.join();
    }
    // Into the cache in the order drawn, as drawing one by one would add them.
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        Job& job = jobs[j];
        if (work >= 2 && job.decode) ++decoded_in_frames_;
        if (job.dropped) {
            Image& img = *job.image;
            if (!img.known) {
                img.known = true;
                img.width = job.width;
                img.height = job.height;
                img.opaque = decoded[j].opaque;
            }
        } else if (job.decode && decoded[j].pixels == nullptr && job.added) {
            // Not read (or nothing done): image() reads it again and reports.
            const std::string path = job.image->path;
            images_.erase(path);
            continue;
        }
        if (job.decode && decoded[j].pixels != nullptr) adopt(*job.image, decoded[j]);
        for (Job::Copy& copy : job.copies) {
            if (copy.made == nullptr) continue;
            const std::size_t bytes =
                static_cast<std::size_t>(copy.width) * static_cast<std::size_t>(copy.height) * 4;
            make_room(bytes);
            add_copy(std::move(copy.key), bytes).pixels = copy.made;
        }
    }
}

}  // namespace pr::sdl
