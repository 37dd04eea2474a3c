#pragma once

// A frame to come, decoded and scaled on a thread of its own
// (ImageCache::warm in image_warm.cpp).

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/image_cache.hpp"

namespace pr::sdl {

struct ImageCache::Warming {
    struct Copy {
        DrawCommand command;  // the frame it came from may be gone
        std::string key;
        int width = 0;
        int height = 0;
        SDL_Surface* made = nullptr;
    };
    struct Item {
        std::string path;
        Decoded decoded;
        std::vector<Copy> copies;
    };
    std::filesystem::path root;
    std::vector<Item> items;
    // What the old shape's copies held, let go here rather than in a frame.
    std::vector<SDL_Surface*> to_free;
    std::atomic<bool> done{false};
    std::thread thread;

    void run() {
        for (SDL_Surface* s : to_free) SDL_FreeSurface(s);
        to_free.clear();
        for (Item& item : items) {
            // A turn's copies are scaled from the image held (one reference more).
            if (item.decoded.pixels == nullptr) item.decoded = read(root / item.path);
            SDL_Surface* from = item.decoded.pixels;
            if (from == nullptr) continue;
            for (Copy& copy : item.copies) {
                SDL_Rect src;
                if (!cell_rect(copy.command.sprite, from->w, from->h, src)) continue;
                crop_to_cover(copy.command, src);
                if (src.w == copy.width && src.h == copy.height) continue;  // drawn as it is
                copy.made = scale(from, src, copy.width, copy.height);
            }
        }
        done = true;
    }
    ~Warming() {
        if (thread.joinable()) thread.join();
        for (SDL_Surface* s : to_free) SDL_FreeSurface(s);
        for (Item& item : items) {
            if (item.decoded.pixels != nullptr) SDL_FreeSurface(item.decoded.pixels);
            for (Copy& copy : item.copies) {
                if (copy.made != nullptr) SDL_FreeSurface(copy.made);
            }
        }
    }
};

}  // namespace pr::sdl
