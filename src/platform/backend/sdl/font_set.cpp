#include "platform/backend/sdl/font_set.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/asset_file.hpp"

namespace pr::sdl {

namespace {

std::vector<char> read_file(const std::filesystem::path& file) {
    try {
        std::string bytes = read_regular_file(file, kMaxAssetFileBytes);
        return {bytes.begin(), bytes.end()};
    } catch (const FileError&) {
        return {};
    }
}

}  // namespace

FontSet::FontSet(const std::filesystem::path& asset_root) {
    for (int i = 0; i < 2; ++i) {
        data_[i] = read_file(asset_root / kFiles[i]);
        if (data_[i].empty()) {
            std::cerr << "playroom: cannot read the font " << (asset_root / kFiles[i]).string()
                      << "; its text is not drawn\n";
        }
    }
}

std::string FontSet::problem(const std::filesystem::path& asset_root) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return std::string("fonts: ") + TTF_GetError();
    FontSet set(asset_root);
    for (int i = 0; i < 2; ++i) {
        const std::string name = kFiles[i];
        try {
            read_regular_file(asset_root / name, kMaxAssetFileBytes);
        } catch (const FileError& e) {
            return name + ": " + e.problem();
        }
        if (set.font(i == 1, 16) == nullptr) return name + ": does not open as a font";
    }
    return "";
}

FontSet::~FontSet() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

TTF_Font* FontSet::font(bool bold, int px) {
    const auto& data = data_[bold ? 1 : 0];
    if (data.empty()) return nullptr;
    px = std::clamp(px, 1, kMaxTextPx);
    std::pair<int, int> key{bold ? 1 : 0, px};
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    if (open_.size() >= kMaxOpen) {
        TTF_CloseFont(open_.at(order_.front()));
        open_.erase(order_.front());
        order_.erase(order_.begin());
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    TTF_Font* f = rw != nullptr ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (f == nullptr) return nullptr;
    open_.emplace(key, f);
    order_.push_back(key);
    return f;
}

int FontSet::width(bool bold, int px, std::string_view run) {
    TTF_Font* f = font(bold, px);
    if (f == nullptr || run.empty()) return 0;
    int w = 0;
    int h = 0;
    std::string s(run);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontSet::line_skip(bool bold, int px) {
    TTF_Font* f = font(bold, px);
    return f != nullptr ? TTF_FontLineSkip(f) : px;
}

int FontSet::height(bool bold, int px) {
    TTF_Font* f = font(bold, px);
    return f != nullptr ? TTF_FontHeight(f) : px;
}

}  // namespace pr::sdl
