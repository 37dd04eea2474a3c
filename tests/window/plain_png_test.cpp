/*
 * Checks a small PNG reader and writer against SDL_image, which serves as the reference for
 * pixels, blend mode and whether a picture is opaque. Files from the pack and files written here
 * go through both decoders, and the two surfaces are compared pixel by pixel. Other tests change
 * single bytes or chunks of a good file, mending the CRC where the damage should be met further
 * in, and expect the reader to return null. The last test follows such a refused file through the
 * image cache, which must still produce its pixels.
 */
#include "platform/backend/sdl/plain_png.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/image_cache.hpp"

namespace pr::sdl {
namespace {

namespace fs = std::filesystem;

struct Freed {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, Freed>;

// As the window decoded every picture before: SDL_image, then SDL's
// conversion to ARGB8888.
Surface by_sdl_image(const std::string& png) {
    // The stream reads straight from the string without copying it, so png has to outlive the
    // decoding. The 1 passed to IMG_Load_RW makes it close the stream, also when decoding fails.
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    Surface decoded(IMG_Load_RW(rw, 1));
    if (!decoded) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Takes ownership of the surface the reader returns. A null result means the reader declined the
// file, and opaque is then of no use to the tests.
Surface by_plain_reader(const std::string& png, bool& opaque) {
    return Surface(read_plain_png(png, opaque));
}

// Expects ARGB8888, where alpha is the top byte of the pixel: 0xff14c828 >> 24 is 0xff, so that
// pixel is opaque.
bool every_pixel_opaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0xff) return false;
        }
    }
    return true;
}

// The first pixel where the two differ, or "" when they are the same
// picture drawn the same way.
std::string difference(SDL_Surface* a, SDL_Surface* b) {
    // The sizes come first, because the loops below use a's bounds to index b as well.
    if (a->w != b->w || a->h != b->h) return "sizes differ";
    SDL_BlendMode ma{}, mb{};
    SDL_GetSurfaceBlendMode(a, &ma);
    SDL_GetSurfaceBlendMode(b, &mb);
    // Equal pixels are not enough: with another blend mode the same surface would be drawn
    // differently.
    if (ma != mb) return "blend modes differ";
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            if (ra[x] != rb[x])
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        }
    }
    return "";
}

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(PlainPng, EveryPictureOfThePackReadsAsSdlImageDecodesIt) {
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(PLAYROOM_PACK_DIR)) {
        if (entry.path().extension() != ".png") continue;
        ++pictures;
        const std::string png = read_bytes(entry.path());
        bool opaque = false;
        Surface mine = by_plain_reader(png, opaque);
        ASSERT_TRUE(mine) << entry.path() << " is not read by the plain reader";
        Surface theirs = by_sdl_image(png);
        ASSERT_TRUE(theirs) << entry.path();
        EXPECT_EQ(difference(mine.get(), theirs.get()), "") << entry.path();
        // The flag must be right both ways: set for a picture without transparency, even if its
        // file has an alpha channel, and clear as soon as one pixel is not fully opaque.
        EXPECT_EQ(opaque, every_pixel_opaque(theirs.get())) << entry.path();
    }
    // Without a lower bound, an empty or wrong pack directory would let the loop pass without
    // checking anything.
    EXPECT_GT(pictures, 100);
}

// Rows that every filter has something to do with: gradients, noise, a
// run of one colour, and alpha that varies (odd width, so nothing lines up).
std::vector<std::uint8_t> busy_rows(int w, int h, int channels) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w * h * channels));
    // A fixed start value gives the same bytes on every run, so a failure can be repeated. The
    // unsigned arithmetic may wrap freely.
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint8_t* p = &rows[static_cast<std::size_t>((y * w + x) * channels)];
            const bool flat = y % 5 == 2;
            p[0] = static_cast<std::uint8_t>(flat ? 200 : x * 9 + y);
            p[1] = static_cast<std::uint8_t>(flat ? 10 : (noise >> 16));
            p[2] = static_cast<std::uint8_t>(flat ? 99 : 255 - y * 7);
            // The first column is fully clear, so a four-channel picture is sure not to be opaque.
            // Elsewhere the low bit is forced on, which keeps alpha from being 0.
            if (channels == 4) p[3] = static_cast<std::uint8_t>(x == 0 ? 0 : (noise >> 24) | 1);
        }
    }
    return rows;
}

TEST(PlainPng, WrittenWithAnyFilterReadsBackAsSdlImageReadsIt) {
    const unsigned filter_sets[] = {kFilterNone,  kFilterSub,    kFilterUp, kFilterAverage,
                                    kFilterPaeth, kQuickFilters, 31u};
    for (int channels : {3, 4}) {
        for (unsigned filters : filter_sets) {
            SCOPED_TRACE("channels " + std::to_string(channels) + ", filters " +
                         std::to_string(filters));
            const int w = 23, h = 11;
            const std::vector<std::uint8_t> rows = busy_rows(w, h, channels);
            const std::string png = write_plain_png(rows.data(), w, h, channels, filters);
            ASSERT_FALSE(png.empty());
            Surface theirs = by_sdl_image(png);
            ASSERT_TRUE(theirs) << IMG_GetError();
            // What was written is what SDL_image reads...
            const auto* px = static_cast<const std::uint32_t*>(theirs->pixels);
            // One pixel is held against the input itself, since two readers that agree would not
            // show that the writer stored the wrong colour. Row 7 is a flat one (7 % 5 == 2), so
            // with three channels the pixel at 13,7 is 200, 10, 99, or 0xffc80a63.
            const std::uint8_t* in = rows.data() + (7 * w + 13) * channels;
            const std::uint32_t alpha = channels == 4 ? in[3] : 0xffu;
            EXPECT_EQ(px[7 * theirs->pitch / 4 + 13],
                      alpha << 24 | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2]);
            // ...and what the plain reader reads, every pixel.
            bool opaque = true;
            Surface mine = by_plain_reader(png, opaque);
            ASSERT_TRUE(mine);
            EXPECT_EQ(difference(mine.get(), theirs.get()), "");
            EXPECT_EQ(opaque, channels == 3);
        }
    }
}

// PNG stores its numbers with the high byte first. Going through uint8_t matters where char is
// signed: a byte such as 0x89 would otherwise spread ones over the higher bits.
std::uint32_t be32_at(const std::string& s, std::size_t at) {
    return std::uint32_t{static_cast<std::uint8_t>(s[at])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(s[at + 1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(s[at + 2])} << 8 |
           static_cast<std::uint8_t>(s[at + 3]);
}

void set_be32(std::string& s, std::size_t at, std::uint32_t v) {
    // The shifts are 24, 16, 8 and 0, so 4096 is stored as 00 00 10 00.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The chunk starting at `at` given a right CRC again after a change.
void fix_crc(std::string& png, std::size_t at) {
    // A chunk is a four-byte length, a four-byte type, the body and a four-byte CRC. The CRC
    // covers type and body but not the length, hence length + 4 bytes from at + 4. The length
    // field must be right already, as it decides where the CRC goes: for the 13-byte IHDR at 8,
    // that is byte 29.
    const std::uint32_t length = be32_at(png, at);
    const auto* p = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    set_be32(png, at + 8 + length, static_cast<std::uint32_t>(crc32(0, p, length + 4)));
}

std::string chunk(const std::string& type, const std::string& body) {
    // Room for length and type, filled in below. The type has to be four characters long. Four
    // more zero bytes after the body hold the place of the CRC until fix_crc writes it, so
    // chunk("ZZZZ", "x") is 13 bytes.
    std::string c(8, '\0');
    set_be32(c, 0, static_cast<std::uint32_t>(body.size()));
    c.replace(4, 4, type);
    c += body + std::string(4, '\0');
    fix_crc(c, 0);
    return c;
}

// The PNG signature takes the first 8 bytes. IHDR is then 4 + 4 + 13 + 4 = 25 bytes long, which
// puts the IDAT at 33 as long as the writer places nothing between them.
constexpr std::size_t kIhdr = 8;       // where IHDR starts
constexpr std::size_t kIdat = 8 + 25;  // and the IDAT after it

TEST(PlainPng, LeavesOtherKindsAndDamagedFilesToSdlImage) {
    const int w = 6, h = 4;
    const std::vector<std::uint8_t> rows = busy_rows(w, h, 4);
    const std::string good = write_plain_png(rows.data(), w, h, 4, kQuickFilters);
    const std::uint32_t idat_length = be32_at(good, kIdat);
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
    } cases[] = {
        {"not a PNG", [](std::string& p) { p[1] = 'Q'; }},
        {"cut short", [](std::string& p) { p.resize(p.size() - 20); }},
        {"no end", [](std::string& p) { p.resize(p.size() - 12); }},
        {"a damaged header", [](std::string& p) { p[kIhdr + 8] ^= 1; }},
        {"damaged data, its CRC made right",
         [&](std::string& p) {
             // A byte in the middle of the compressed data is changed. With the CRC mended, the
             // damage has to be noticed from the data itself.
             p[kIdat + 8 + idat_length / 2] ^= 0x55;
             fix_crc(p, kIdat);
         }},
        {"16 bits a channel",
         [](std::string& p) {
             // The IHDR body starts at kIhdr + 8 with width and height, four bytes each, so + 16
             // is the bit depth, + 17 the colour type and + 20 the interlace method.
             p[kIhdr + 16] = 16;
             fix_crc(p, kIhdr);
         }},
        {"a palette picture",
         [](std::string& p) {
             p[kIhdr + 17] = 3;
             fix_crc(p, kIhdr);
         }},
        {"interlaced",
         [](std::string& p) {
             p[kIhdr + 20] = 1;
             fix_crc(p, kIhdr);
         }},
        {"a header claiming more rows than the data",
         [](std::string& p) {
             // The data holds 4 rows of 1 + 6 * 4 = 25 bytes, 100 in all, where the changed header
             // calls for 125.
             set_be32(p, kIhdr + 12, h + 1);
             fix_crc(p, kIhdr);
         }},
        {"a header claiming far more than any data that short holds",
         [](std::string& p) {
             // At four channels this header asks for 64 MiB of pixels from a file made for 24 of
             // them.
             set_be32(p, kIhdr + 8, 4096);
             set_be32(p, kIhdr + 12, 4096);
             fix_crc(p, kIhdr);
         }},
        {"a transparent colour",
         [](std::string& p) { p.insert(kIdat, chunk("tRNS", std::string(6, '\0'))); }},
        {"an unknown critical chunk", [](std::string& p) { p.insert(kIdat, chunk("ZZZZ", "x")); }},
    };
    bool opaque = false;
    // The unchanged file must be readable, or the refusals below would prove nothing about the
    // changes.
    ASSERT_TRUE(by_plain_reader(good, opaque));
    for (const auto& c : cases) {
        std::string png = good;
        c.change(png);
        EXPECT_FALSE(by_plain_reader(png, opaque)) << c.what;
    }
    // An ancillary chunk it does not know is passed over, as by any reader.
    std::string with_text = good;
    // The length 10 is spelled out because the text contains a zero byte, at which the string
    // would otherwise end.
    with_text.insert(kIdat, chunk("tEXt", std::string("Comment\0hi", 10)));
    EXPECT_TRUE(by_plain_reader(with_text, opaque));
}

// The stream is built by hand so that everything but the second row's filter byte is valid: PNG's
// filters run from 0 to 4, and this row says 5.
TEST(PlainPng, ARowWithAFilterPngDoesNotHaveIsRefused) {
    const int w = 3, h = 2;
    std::string raw;
    for (int y = 0; y < h; ++y)
        raw += std::string(1, y == 1 ? '\5' : '\0') + std::string(w * 3, 'a');
    // compressBound gives the largest size the result can have. compress then stores the real
    // length in size, and the string is cut to it so that no spare bytes end up in the IDAT.
    uLongf size = compressBound(raw.size());
    std::string z(size, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(z.data()), &size,
                       reinterpret_cast<const Bytef*>(raw.data()), raw.size()),
              Z_OK);
    z.resize(size);
    std::string header(13, '\0');
    set_be32(header, 0, w);
    set_be32(header, 4, h);
    // Eight bits a channel and colour type 2, which is RGB without alpha. The last three header
    // bytes stay 0: standard compression and filtering, no interlacing.
    header[8] = 8;
    header[9] = 2;
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                            chunk("IDAT", z) + chunk("IEND", "");
    bool opaque = false;
    EXPECT_FALSE(by_plain_reader(png, opaque));
}

// A PNG the plain reader leaves alone still draws: the cache decodes it
// with SDL_image.
TEST(PlainPng, TheCacheDecodesAnyOtherPngWithSdlImage) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path root =
        fs::temp_directory_path() / ("playroom-plain-" + std::to_string(::getpid()));
    fs::create_directories(root);
    Surface indexed(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8));
    ASSERT_TRUE(indexed);
    const SDL_Color green{20, 200, 40, 255};
    SDL_SetPaletteColors(indexed->format->palette, &green, 0, 1);
    // Index 0 is the one palette entry set above, so the whole picture is green.
    SDL_FillRect(indexed.get(), nullptr, 0);
    ASSERT_EQ(IMG_SavePNG(indexed.get(), (root / "palette.png").c_str()), 0) << IMG_GetError();
    bool opaque = false;
    // Makes sure the reader really declines this file; otherwise the cache could pass below
    // without ever needing SDL_image.
    ASSERT_FALSE(by_plain_reader(read_bytes(root / "palette.png"), opaque));

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        // The cache lives in its own block so that it is gone before its renderer is destroyed.
        ImageCache cache(renderer, root, true);
        Image& img = cache.image("palette.png");
        SDL_Surface* px = cache.pixels(img);
        EXPECT_EQ(cache.first_problem(), "");
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(img.width, 4);
        // The green 20, 200, 40 at full alpha in ARGB order: ff, 14, c8, 28.
        EXPECT_EQ(*static_cast<const std::uint32_t*>(px->pixels), 0xff14c828u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    fs::remove_all(root);
}

}  // namespace
}  // namespace pr::sdl
