#include "platform/text/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace pr {

namespace {

// Paragraphs split at '\n', each a list of its words.
std::vector<std::vector<std::string>> words_of(std::string_view text) {
    std::vector<std::vector<std::string>> paragraphs(1);
    std::string word;
    auto end_word = [&] {
        if (!word.empty()) paragraphs.back().push_back(std::move(word));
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
            line = w;
            if (static_cast<float>(width_of(line)) > width) fits = false;
        }
        lines.push_back(std::move(line));
    }
    // Blank lines between paragraphs are kept; trailing ones are not.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// A coordinate in whole pixels, kept far inside int's range.
int pixel(float v) {
    constexpr float kFar = 1 << 24;
    return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar)));
}

}  // namespace

TextLayout layout_text(TextMeasure& measure, bool bold, std::string_view text, float width,
                       float height, float size) {
    TextLayout out;
    if (!measure.has_face(bold) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(size) || width <= 0 || height <= 0 || size <= 0) {
        return out;
    }
    auto paragraphs = words_of(text);
    int px0 = std::clamp(static_cast<int>(std::lround(size)), kMinTextPx, kMaxTextPx);

    // First a guess from the widths at the asked size, scaled: measuring at
    // every candidate size would cost far more than the layout.
    std::map<std::string, int> base;
    auto base_width = [&](const std::string& s) {
        auto [it, added] = base.try_emplace(s, 0);
        if (added) it->second = measure.width(bold, px0, s);
        return it->second;
    };
    float skip0 = static_cast<float>(measure.line_skip(bold, px0));
    float height0 = static_cast<float>(measure.height(bold, px0));
    auto block_height = [&](std::size_t n, float k) {
        return n == 0 ? 0.f : (static_cast<float>(n - 1) * skip0 + height0) * k;
    };
    int px = px0;
    while (px > kMinTextPx) {
        float k = static_cast<float>(px) / static_cast<float>(px0);
        bool fits = false;
        auto lines = wrap(
            paragraphs, width / k, [&](const std::string& s) { return base_width(s); }, fits);
        if (fits && block_height(lines.size(), k) <= height) break;
        px = std::max(kMinTextPx, px - std::max(1, px / 16));
    }

    // Then the real measure at the chosen size, a pixel smaller at a time
    // where rounding made the guess a little too big.
    for (int tries = 0;; ++tries) {
        bool fits = false;
        out.lines = wrap(
            paragraphs, width, [&](const std::string& s) { return measure.width(bold, px, s); },
            fits);
        out.px = px;
        out.line_skip = measure.line_skip(bold, px);
        int h = measure.height(bold, px);
        out.height =
            out.lines.empty() ? 0 : static_cast<int>(out.lines.size() - 1) * out.line_skip + h;
        if ((fits && static_cast<float>(out.height) <= height) || px <= kMinTextPx || tries >= 8) {
            break;
        }
        --px;
    }
    return out;
}

LinePlace place_line(const TextLayout& layout, std::size_t index, float width, float height,
                     int line_width, ui::Align align) {
    const float top = (height - static_cast<float>(layout.height)) / 2;
    const float free = width - static_cast<float>(line_width);
    const float left = align == ui::Align::left ? 0 : align == ui::Align::right ? free : free / 2;
    return {pixel(left), pixel(top) + static_cast<int>(index) * layout.line_skip};
}

}  // namespace pr
