/*
 * Opens the fonts at the sizes asked for and finds the largest size, in steps, at which a text
 * fits its rectangle. A layout splits the text into paragraphs of words, wraps them greedily, and
 * shrinks the size first by scaled estimates and then by real measurements. The font set answers
 * those measurements from a bounded set of open fonts, which all read from the file data it holds
 * in memory. That data therefore has to stay unchanged while a font is open.
 */
#include "platform/backend/sdl/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

namespace pr::sdl {

namespace {

constexpr int kMaxTextPx = 1000;

std::vector<char> read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Paragraphs split at '\n', each a list of its words.
std::vector<std::vector<std::string>> words_of(std::string_view text) {
    // Starting with one paragraph, each newline adds another: "a\n\nb" gives three, the middle one
    // without words.
    std::vector<std::vector<std::string>> paragraphs(1);
    std::string word;
    auto end_word = [&] {
        if (!word.empty()) paragraphs.back().push_back(std::move(word));
        // A moved-from string has no promised content, so it is cleared before the next word.
        word.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            end_word();
            paragraphs.emplace_back();
        } else if (c == ' ' || c == '\t' || c == '\r') {
            end_word();
        } else {
            word += c;
        }
    }
    end_word();
    return paragraphs;
}

// Greedy wrapping; width_of gives the width of a candidate line.
template <class WidthOf>
std::vector<std::string> wrap(const std::vector<std::vector<std::string>>& paragraphs, float width,
                              WidthOf&& width_of, bool& fits) {
    std::vector<std::string> lines;
    fits = true;
    for (const auto& words : paragraphs) {
        std::string line;
        for (const auto& w : words) {
            if (!line.empty()) {
                std::string joined = line + ' ' + w;
                if (static_cast<float>(width_of(joined)) <= width) {
                    line = std::move(joined);
                    continue;
                }
                lines.push_back(std::move(line));
            }
            // A word is never split. One that is too wide alone still gets its line, and fits
            // tells the caller to try a smaller size.
            line = w;
            if (static_cast<float>(width_of(line)) > width) fits = false;
        }
        // A paragraph without words adds an empty line here, which is how blank lines survive.
        lines.push_back(std::move(line));
    }
    // Blank lines between paragraphs are kept; trailing ones are not.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

FontSet::FontSet(const std::filesystem::path& asset_root) {
    const char* files[2] = {"fonts/ComicNeue-Regular.otf", "fonts/ComicNeue-Bold.otf"};
    for (int i = 0; i < 2; ++i) {
        data_[i] = read_file(asset_root / files[i]);
        if (data_[i].empty()) {
            std::cerr << "playroom: cannot read the font " << (asset_root / files[i]).string()
                      << "; its text is not drawn\n";
        }
    }
}

FontSet::~FontSet() {
    // Runs before the members are destroyed, so the fonts close while their data still exists.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

// Opens a size on first use and reuses it afterwards. Opening another size may close the oldest
// one, so a returned font is for immediate use, not for keeping.
TTF_Font* FontSet::font(bool bold, int px) {
    const auto& data = data_[bold ? 1 : 0];
    if (data.empty()) return nullptr;
    // Clamped before the key is made, so sizes outside the range share the font at its limit.
    px = std::clamp(px, 1, kMaxTextPx);
    std::pair<int, int> key{bold ? 1 : 0, px};
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    // Oldest means opened first: a reuse does not change the order.
    if (open_.size() >= kMaxOpen) {
        TTF_CloseFont(open_.at(order_.front()));
        open_.erase(order_.front());
        order_.erase(order_.begin());
    }
    // The stream reads straight from data_ without copying it. The 1 below hands the stream to
    // SDL_ttf, which closes it even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    TTF_Font* f = rw != nullptr ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (f == nullptr) return nullptr;
    open_.emplace(key, f);
    order_.push_back(key);
    return f;
}

int FontSet::width(bool bold, int px, std::string_view text) {
    TTF_Font* f = font(bold, px);
    if (f == nullptr || text.empty()) return 0;
    int w = 0;
    int h = 0;
    // SDL_ttf needs a terminating null, which a string_view does not promise.
    std::string s(text);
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

TextLayout layout_text(FontSet& fonts, bool bold, std::string_view text, float width, float height,
                       float size) {
    TextLayout out;
    // Unusable input gives an empty layout with px 0. The finite checks also keep NaN out of the
    // rounding and comparisons below.
    if (!fonts.has(bold) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(size) || width <= 0 || height <= 0 || size <= 0) {
        return out;
    }
    auto paragraphs = words_of(text);
    int px0 = std::clamp(static_cast<int>(std::lround(size)), kMinTextPx, kMaxTextPx);

    // First a guess from the widths at the asked size, scaled: opening a
    // font for every candidate size would cost far more than the layout.
    std::map<std::string, int> base;
    // Each distinct string is measured once at px0, however many sizes are tried.
    auto base_width = [&](const std::string& s) {
        auto [it, added] = base.try_emplace(s, 0);
        if (added) it->second = fonts.width(bold, px0, s);
        return it->second;
    };
    float skip0 = static_cast<float>(fonts.line_skip(bold, px0));
    float height0 = static_cast<float>(fonts.height(bold, px0));
    // n lines take n - 1 skips and one font height. With skip 20, height 24 and k 0.5, three lines
    // take (40 + 24) * 0.5 = 32.
    auto block_height = [&](std::size_t n, float k) {
        return n == 0 ? 0.f : (static_cast<float>(n - 1) * skip0 + height0) * k;
    };
    int px = px0;
    while (px > kMinTextPx) {
        // The rectangle is widened instead of scaling each measured width: at half of px0, a width
        // of 100 is tested as 200.
        float k = static_cast<float>(px) / static_cast<float>(px0);
        bool fits = false;
        auto lines = wrap(
            paragraphs, width / k, [&](const std::string& s) { return base_width(s); }, fits);
        if (fits && block_height(lines.size(), k) <= height) break;
        // Steps of a sixteenth, at least one pixel: 64 goes to 60, then 57. Large sizes come down
        // quickly and the minimum is never passed.
        px = std::max(kMinTextPx, px - std::max(1, px / 16));
    }

    // Then the real measure at the chosen size, a pixel smaller at a time
    // where rounding made the guess a little too big.
    for (int tries = 0;; ++tries) {
        bool fits = false;
        out.lines = wrap(
            paragraphs, width, [&](const std::string& s) { return fonts.width(bold, px, s); },
            fits);
        out.px = px;
        out.line_skip = fonts.line_skip(bold, px);
        int h = fonts.height(bold, px);
        out.height =
            out.lines.empty() ? 0 : static_cast<int>(out.lines.size() - 1) * out.line_skip + h;
        // At most eight pixels are taken off here; after that, or at the minimum size, the last
        // layout is kept even if it overflows.
        if ((fits && static_cast<float>(out.height) <= height) || px <= kMinTextPx || tries >= 8) {
            break;
        }
        --px;
    }
    return out;
}

}  // namespace pr::sdl
