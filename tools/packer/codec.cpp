/*
 * Carries pictures between SDL's surfaces and the packer's Image, whose colours are floats already
 * multiplied by alpha. Loading, SVG rasterising and text rendering all end in from_surface, which
 * does the multiplying, and save_png divides it out again because PNG stores plain colour.
 * save_ready bypasses Image and starts from a PNG on disk, so that file must be written first.
 * Failures are thrown as std::runtime_error, and text needs a live SdlSession, since no font opens
 * before TTF_Init.
 */
#include "codec.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/backend/sdl/plain_png.hpp"
#include "platform/backend/sdl/ready_picture.hpp"

namespace packer {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// Must be called right after the failing call, as a later SDL call may replace the stored message.
// SDL_image and SDL_ttf report through the same store.
std::runtime_error sdl_error(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

// Takes over the surface. A null one counts as the failure of the call that made it, so callers
// pass results straight in without a check.
Image from_surface(Surface surface, const std::string& what) {
    if (!surface) throw sdl_error(what);
    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, which the
    // indexing below relies on.
    Surface rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw sdl_error(what);
    Image img(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are pitch bytes apart, which can be more than four times the width.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = row + x * 4;
            const float a = p[3] / 255.0f;
            img.at(x, y) = {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
        }
    }
    return img;
}

// Rounds to the nearest step, so a byte divided by 255 comes back unchanged. The clamp comes first
// because a value slightly above 1 could otherwise wrap round to a small byte.
Uint8 to_byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

SdlSession::SdlSession() {
    if (SDL_Init(0) != 0) throw sdl_error("SDL_Init");
    // IMG_Init returns the set of formats that are ready, not an error code, so the PNG bit is
    // tested.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) throw sdl_error("IMG_Init");
    if (TTF_Init() != 0) throw sdl_error("TTF_Init");
}

SdlSession::~SdlSession() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

Image load_image(const std::filesystem::path& file) {
    return from_surface(Surface(IMG_Load(file.c_str())), "cannot load " + file.string());
}

Image rasterise_svg(const std::string& svg, int box_w, int box_h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) throw sdl_error("SDL_RWFromConstMem");
    Surface surface(IMG_LoadSizedSVG_RW(rw, box_w, box_h));
    // The loader leaves the stream open. The stream only points into svg's bytes, so it must be
    // closed while svg still exists.
    SDL_RWclose(rw);
    return from_surface(std::move(surface), "cannot rasterise SVG");
}

void save_png(const Image& img, const std::filesystem::path& file) {
    bool opaque = true;
    for (int y = 0; y < img.height() && opaque; ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.at(x, y).a < 1.0f) {
                opaque = false;
                break;
            }
        }
    }
    // One pixel with alpha below 1 is enough to give the whole picture a fourth channel.
    const int bpp = opaque ? 3 : 4;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(img.width()) *
                                   static_cast<std::size_t>(img.height()) * bpp);
    std::uint8_t* out = rows.data();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x, out += bpp) {
            const Rgba& p = img.at(x, y);
            // Undoes the multiplication: red 0.25 at alpha 0.5 is written as 0.5, byte 128. A
            // fully clear pixel has no colour to recover, and the zero makes it black without
            // dividing by zero.
            const float un = p.a > 0 ? 1.0f / p.a : 0.0f;
            out[0] = to_byte(p.r * un);
            out[1] = to_byte(p.g * un);
            out[2] = to_byte(p.b * un);
            if (!opaque) out[3] = to_byte(p.a);
        }
    }
    // Rows filtered only in the ways quick to undo: the window decodes
    // these pictures as a card or a puzzle first shows.
    const std::string png = pr::sdl::write_plain_png(rows.data(), img.width(), img.height(), bpp);
    std::ofstream file_out(file, std::ios::binary | std::ios::trunc);
    file_out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closed before the check, so that an error in flushing the last bytes is noticed too.
    file_out.close();
    if (png.empty() || !file_out) throw std::runtime_error("cannot write " + file.string());
}

void save_ready(const std::filesystem::path& png) {
    std::ifstream in(png, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + png.string());
    // Exactly as the window gets them from the PNG: SDL_image, then SDL's
    // conversion to ARGB8888.
    Surface decoded(IMG_Load(png.c_str()));
    if (!decoded) throw sdl_error("cannot load " + png.string());
    Surface argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) throw sdl_error("cannot convert " + png.string());
    std::string why;
    // The PNG's raw bytes are passed along with the decoded pixels; on failure the reason comes
    // back in why.
    if (!pr::sdl::write_ready_picture(pr::sdl::ready_path(png), bytes.str(), argb.get(), why))
        throw std::runtime_error(png.string() + ": " + why);
}

Image render_text(const std::string& utf8, const TextStyle& style) {
    // SDL_ttf shares one FreeType library between fonts, which is not safe
    // to use from several threads at once.
    static std::mutex freetype;
    std::lock_guard lock(freetype);
    // Declared after the lock, so the font is closed before another thread may enter.
    std::unique_ptr<TTF_Font, FontClose> font(TTF_OpenFont(style.font.c_str(), style.px));
    if (!font) throw sdl_error("cannot open font " + style.font.string());
    const SDL_Color white{255, 255, 255, 255};
    // Drawn before the outline is set, because that setting changes every later rendering with
    // this font. The white does not show: tinted keeps only the alpha.
    Image fill =
        tinted(from_surface(Surface(TTF_RenderUTF8_Blended(font.get(), utf8.c_str(), white)),
                            "cannot render \"" + utf8 + "\""),
               style.colour);
    if (style.outline_px <= 0) return fill;
    TTF_SetFontOutline(font.get(), style.outline_px);
    Image out =
        tinted(from_surface(Surface(TTF_RenderUTF8_Blended(font.get(), utf8.c_str(), white)),
                            "cannot render \"" + utf8 + "\""),
               style.outline);
    // The outlined text is larger by outline_px on each side, so the fill is moved by that much to
    // sit in its middle.
    draw_over(out, fill, style.outline_px, style.outline_px);
    return out;
}

}  // namespace packer
