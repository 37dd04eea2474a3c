/*
 * Turns text commands into textures once and copies them to the renderer on later frames. Drawing
 * and preparing share one lookup: it builds a key from the command, and on a miss lays the text
 * out, renders its lines and stores the result as a block. The list keeps blocks in order of use
 * while the index maps each key to its list node, so list, index and byte total have to change
 * together. Nothing is evicted by a lookup; the bounds are applied at the end of a frame, and
 * until then the cache may exceed them.
 */
#include "platform/backend/sdl/text_cache.hpp"

#include <cmath>

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/text/text_layout.hpp"

namespace pr::sdl {

TextCache::TextCache(SDL_Renderer* renderer, const std::filesystem::path& asset_root)
    : renderer_(renderer), fonts_(asset_root) {}

TextCache::~TextCache() {
    for (auto& block : blocks_) {
        for (auto& line : block.lines) SDL_DestroyTexture(line.texture);
    }
}

// The key does not name the faces, so blocks rendered with the old ones would still be found after
// a change. Equal faces return early and keep the cache.
void TextCache::use_faces(const std::vector<TextFace>& faces) {
    if (faces == fonts_.faces()) return;
    fonts_.use_faces(faces);
    for (auto& block : blocks_) {
        for (auto& line : block.lines) SDL_DestroyTexture(line.texture);
    }
    blocks_.clear();
    index_.clear();
    bytes_ = 0;
}

void TextCache::draw(const DrawCommand& c) {
    const Block* b = block(c);
    if (b == nullptr) return;
    // The position is added here and is not in the key, so the same text at two places shares its
    // textures.
    int x = pixel(c.rect.x);
    int y = pixel(c.rect.y);
    for (const Line& line : b->lines) {
        SDL_Rect dst{x + line.place.x, y + line.place.y, line.place.w, line.place.h};
        SDL_RenderCopy(renderer_, line.texture, nullptr, &dst);
    }
}

void TextCache::prepare(const DrawList& frame, std::size_t first) {
    for (std::size_t i = first; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        if (c.kind == DrawCommand::Kind::text && finite_rect(c.rect) && c.color.a != 0 &&
            on_screen(c.rect, frame.width, frame.height)) {
            // Called for its effect alone: a miss is rendered, a hit moves to the front of the
            // list.
            block(c);
        }
    }
}

const TextCache::Block* TextCache::block(const DrawCommand& c) {
    if (c.text.empty() || !std::isfinite(c.font_size) || c.font_size <= 0) return nullptr;
    std::string key;
    key.reserve(c.text.size() + 48);
    key += std::to_string(std::lround(c.rect.width)) + 'x' +
           std::to_string(std::lround(c.rect.height));
    // The size is keyed in quarter pixels: 12.1 gives 48 and shares a block with 12.0, while 12.2
    // gives 49.
    key += ' ' + std::to_string(std::lround(c.font_size * 4)) + (c.bold ? 'b' : 'r');
    key += static_cast<char>('0' + static_cast<int>(c.align));
    key += {static_cast<char>(c.color.r), static_cast<char>(c.color.g),
            static_cast<char>(c.color.b), static_cast<char>(c.color.a), ' '};
    key += c.text;
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing moves the node without invalidating its iterator, so the index stays right.
        blocks_.splice(blocks_.begin(), blocks_, it->second);
        return &*it->second;
    }
    // A block that got no lines is stored too, so text that cannot be rendered is not tried again
    // on each draw.
    Block b = render(c, key);
    bytes_ += b.bytes;
    blocks_.push_front(std::move(b));
    index_.emplace(std::move(key), blocks_.begin());
    return &blocks_.front();
}

TextCache::Block TextCache::render(const DrawCommand& c, std::string key) {
    Block b;
    b.key = std::move(key);
    TextLayout layout =
        layout_text(fonts_, c.bold, c.text, c.rect.width, c.rect.height, c.font_size);
    if (fonts_.font(c.bold, layout.px) == nullptr) return b;
    // Rendered opaque; the command's alpha is applied to the whole texture below.
    SDL_Color color{c.color.r, c.color.g, c.color.b, 255};
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        // An empty line needs no texture, but it still counts in i, so the lines after it keep
        // their places.
        if (layout.lines[i].empty()) continue;
        TTF_Font* font = fonts_.font_for(c.bold, layout.px, layout.lines[i]);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), color);
        if (s == nullptr) continue;
        Line line;
        line.texture = SDL_CreateTextureFromSurface(renderer_, s);
        LinePlace at = place_line(layout, i, c.rect.width, c.rect.height, s->w, c.align);
        // A face of another script is taller than the app's own: centred on
        // the line the layout made for the app's.
        at.y += (fonts_.height(c.bold, layout.px) - s->h) / 2;
        line.place = {at.x, at.y, s->w, s->h};
        // Counted at four bytes a pixel: a line of 200 by 30 adds 24000.
        b.bytes += static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
        SDL_FreeSurface(s);
        if (line.texture == nullptr) continue;
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(line.texture, c.color.a);
        b.lines.push_back(line);
    }
    return b;
}

void TextCache::end_frame() {
    // The block drawn last is at the front; only older ones go.
    while (blocks_.size() > 1 && (blocks_.size() > kEntries || bytes_ > kBytes)) {
        Block& old = blocks_.back();
        for (auto& line : old.lines) SDL_DestroyTexture(line.texture);
        bytes_ -= old.bytes;
        // The block carries its own key for this; it must be used before pop_back destroys the
        // block.
        index_.erase(old.key);
        blocks_.pop_back();
    }
}

}  // namespace pr::sdl
