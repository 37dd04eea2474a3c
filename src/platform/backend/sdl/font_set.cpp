/*
 * Chooses, opens and measures the fonts that text is drawn with. Font files are held in memory and
 * opened from there once per face and pixel size, in a bounded store that every request goes
 * through open() to reach. Faces 0 and 1 are the app's own, regular and bold; from 2 on they are
 * the chain that use_faces() sets. font_for() settles on a single font for a whole text, while
 * line heights come from the app's own face alone.
 */
#include "platform/backend/sdl/font_set.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/asset_file.hpp"

namespace pr::sdl {

namespace {

// Any failure gives empty data, which open() answers with null.
std::vector<char> read_file(const std::filesystem::path& file) {
    try {
        std::string bytes = read_regular_file(file, kMaxAssetFileBytes);
        return {bytes.begin(), bytes.end()};
    } catch (const FileError&) {
        return {};
    }
}

}  // namespace

FontSet::FontSet(const std::filesystem::path& asset_root) : root_(asset_root) {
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
            // The constructor drops the reason a file could not be read, so it is read again here
            // to get it.
            read_regular_file(asset_root / name, kMaxAssetFileBytes);
        } catch (const FileError& e) {
            return name + ": " + e.problem();
        }
        if (set.font(i == 1, 16) == nullptr) return name + ": does not open as a font";
    }
    return "";
}

FontSet::~FontSet() {
    // The open fonts still read from data_ and faces_, which are destroyed only after this body.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

TTF_Font* FontSet::font(bool bold, int px) {
    return open(data_[bold ? 1 : 0], bold ? 1 : 0, px);
}

namespace {

// The next code point of UTF-8 text at i, moving i past it; U+FFFD for a
// malformed sequence.
Uint32 next_code_point(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three. A
    // stray continuation byte gives -1 and is skipped alone.
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (more < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload. For C3 A9, C3 & 1F = 3, then (3 << 6) | 29 = E9, the
    // letter é.
    Uint32 cp = more == 0 ? b : b & (0x3F >> more);
    for (; more > 0; --more) {
        // The byte that breaks the sequence is not consumed, so it is read next as a start of its
        // own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

bool FontSet::own_face_draws(bool bold, std::string_view text) {
    // Which glyphs a face has does not depend on the size, so one size answers for all of them.
    TTF_Font* own = font(bold, 24);
    if (own == nullptr) return false;
    for (std::size_t i = 0; i < text.size();) {
        const Uint32 cp = next_code_point(text, i);
        // Spaces and control characters need no glyph and are passed over.
        if (cp > ' ' && TTF_GlyphIsProvided32(own, cp) == 0) return false;
    }
    return true;
}

std::vector<std::uint32_t> FontSet::missing_glyphs(bool bold, std::string_view text) {
    std::vector<std::uint32_t> out;
    // Asks the font that would really be chosen, chain included. A code point is listed as often
    // as it occurs, and without a font everything above a space is missing.
    TTF_Font* f = font_for(bold, 24, text);
    for (std::size_t i = 0; i < text.size();) {
        const Uint32 cp = next_code_point(text, i);
        if (cp > ' ' && (f == nullptr || TTF_GlyphIsProvided32(f, cp) == 0)) out.push_back(cp);
    }
    return out;
}

bool FontSet::draws(TTF_Font* f, std::string_view text) {
    if (f == nullptr) return false;
    for (std::size_t i = 0; i < text.size();) {
        const Uint32 cp = next_code_point(text, i);
        if (cp > ' ' && TTF_GlyphIsProvided32(f, cp) == 0) return false;
    }
    return true;
}

// The app's own face where it draws all of the text; else the first face of
// the chain that does, the chosen language's first; else the chosen
// language's (a glyph short rather than nothing).
TTF_Font* FontSet::font_for(bool bold, int px, std::string_view text) {
    if (faces_.empty() || own_face_draws(bold, text)) return font(bold, px);
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        // draws() is false for null, so a face that cannot be opened is passed over like one that
        // lacks a glyph.
        if (TTF_Font* f = chain_font(i, px); draws(f, text)) return f;
    }
    TTF_Font* f = chain_font(0, px);
    return f != nullptr ? f : font(bold, px);
}

TTF_Font* FontSet::chain_font(std::size_t i, int px) {
    Face& face = faces_[i];
    if (!face.read) {
        // Set before reading, so a missing file is reported once and not looked for again until
        // the chain changes.
        face.read = true;
        face.data = read_file(root_ / face.face.font);
        if (face.data.empty()) {
            std::cerr << "playroom: cannot read the font " << (root_ / face.face.font).string()
                      << "; text in its script is not drawn\n";
        }
    }
    TTF_Font* f = open(face.data, 2 + static_cast<int>(i), px);
    // fresh holds the sizes already set up, so this runs when a size is first opened and not on
    // each lookup.
    if (f != nullptr && face.fresh.insert(px).second) {
        // HarfBuzz lays the text out in its own direction and shapes it
        // (Arabic letters joined) only when told which they are.
        TTF_SetFontDirection(f, face.face.right_to_left ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        if (!face.face.script.empty()) TTF_SetFontScriptName(f, face.face.script.c_str());
    }
    return f;
}

void FontSet::use_faces(const std::vector<TextFace>& faces) {
    // An unchanged list keeps its fonts open. The comparison uses chain_ because faces_ leaves out
    // entries that name no font.
    if (faces == chain_) return;
    chain_ = faces;
    for (auto it = open_.begin(); it != open_.end();) {
        // These fonts read from the data in faces_ and are numbered by their place in it, so they
        // must be closed before it is cleared. order_ has to lose the same keys, as open() looks
        // up its front in open_.
        if (it->first.first >= 2) {
            TTF_CloseFont(it->second);
            order_.erase(std::find(order_.begin(), order_.end(), it->first));
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
    faces_.clear();
    for (const TextFace& f : faces) {
        if (!f.font.empty()) faces_.push_back({f, false, {}, {}});
    }
}

TTF_Font* FontSet::open(const std::vector<char>& data, int face, int px) {
    if (data.empty()) return nullptr;
    // Clamped before the key is made, so sizes 0 and 1 share one entry.
    px = std::clamp(px, 1, kMaxTextPx);
    std::pair<int, int> key{face, px};
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    // The font opened longest ago is closed, however recently it was used. A pointer from here may
    // therefore be closed by a later call and should not be kept.
    if (open_.size() >= kMaxOpen) {
        // The size leaves fresh along with its font; left there, chain_font would take a reopened
        // font for one already set up.
        if (order_.front().first >= 2) {
            faces_[static_cast<std::size_t>(order_.front().first - 2)].fresh.erase(
                order_.front().second);
        }
        TTF_CloseFont(open_.at(order_.front()));
        open_.erase(order_.front());
        order_.erase(order_.begin());
    }
    // The bytes are not copied, and the font goes on reading them while it is open, so data must
    // outlive it. The 1 below makes rw the font's to close.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    TTF_Font* f = rw != nullptr ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (f == nullptr) return nullptr;
    open_.emplace(key, f);
    order_.push_back(key);
    return f;
}

int FontSet::width(bool bold, int px, std::string_view run) {
    TTF_Font* f = font_for(bold, px, run);
    if (f == nullptr || run.empty()) return 0;
    int w = 0;
    int h = 0;
    // SDL_ttf wants a terminated string, which a string_view does not promise.
    std::string s(run);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontSet::line_skip(bool bold, int px) {
    // The app's own face is used whatever the text, so line spacing stays the same when the chain
    // changes. Without the font, px stands in.
    TTF_Font* f = font(bold, px);
    return f != nullptr ? TTF_FontLineSkip(f) : px;
}

int FontSet::height(bool bold, int px) {
    TTF_Font* f = font(bold, px);
    return f != nullptr ? TTF_FontHeight(f) : px;
}

}  // namespace pr::sdl
