/*
 * Stores decoded pixels in a checked file and loads them back. The writer fills a fixed header
 * word by word, seals it together with the pixels under a CRC, and writes both in one go. The
 * reader goes from cheap tests to dear ones: file and header, kind, source PNG, size, and only
 * then the pixels and their CRC. Both sides share the same header helpers, so a change to the
 * layout has to reach both and calls for a new version number.
 */
#include "platform/backend/sdl/ready_picture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace pr::sdl {

namespace {

constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kOpaque = 1;
constexpr std::uint32_t kBlended = 2;
constexpr int kMaxSide = 4096;  // as a PNG of the pack may have
// The order here is the order in the file: a word's value times 4 is its byte offset, so crc lies
// at byte 8. kWords comes last and so counts the words, which makes the header 32 bytes.
enum Word { magic, version, crc, png_size, png_crc, width, height, flags, kWords };
constexpr std::size_t kHeaderBytes = kWords * 4;

using Header = std::array<std::uint8_t, kHeaderBytes>;

// Put together byte by byte, so the result does not depend on the machine's byte order.
std::uint32_t word(const Header& h, Word w) {
    const std::uint8_t* p = h.data() + w * 4;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void set_word(Header& h, Word w, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h[w * 4 + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Passing an earlier result as `crc` continues that sum, so separate blocks count as one run of
// bytes.
std::uint32_t crc_of(const void* data, std::size_t size, std::uint32_t crc = 0) {
    const auto* p = static_cast<const Bytef*>(data);
    // zlib takes at most 4 GiB a call; pictures here are far smaller.
    return static_cast<std::uint32_t>(::crc32_z(crc, p, size));
}

// The CRC the header carries: of its words after the CRC, then the pixels.
std::uint32_t content_crc(const Header& h, const void* pixels, std::size_t bytes) {
    // Starts at byte 12 and takes the remaining 20 bytes of the header. Magic and version stay
    // outside the sum; the reader compares those directly.
    std::uint32_t c = crc_of(h.data() + (crc + 1) * 4, kHeaderBytes - (crc + 1) * 4);
    return crc_of(pixels, bytes, c);
}

constexpr std::array<std::uint8_t, 4> kMagic = {'P', 'R', 'P', 'X'};

// One read may return fewer bytes than asked for, so this loops until n are in. An interrupted
// call is retried; an error or an early end of the file gives false.
bool read_all(int fd, void* to, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(to);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Pixels go to and from the file as raw memory, which matches its little-endian words only on such
// a machine. Elsewhere both the writer and the reader decline.
bool is_little_endian() {
    const std::uint32_t one = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

}  // namespace

std::filesystem::path ready_path(const std::filesystem::path& png) {
    std::filesystem::path p = png;
    return p.replace_extension(".argb");
}

bool write_ready_picture(const std::filesystem::path& file, const std::string& png_bytes,
                         SDL_Surface* argb, std::string& why) {
    // Rows without padding let the pixels be summed and written as one block of w * h * 4 bytes.
    if (argb == nullptr || argb->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        argb->pitch != argb->w * 4 || !is_little_endian()) {
        why = "not an ARGB8888 picture in rows of its width";
        return false;
    }
    // SDL blends a converted picture only where the PNG had an alpha
    // channel (or a transparent colour); the copy is drawn as the PNG is.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(argb, &blend);
    if (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND) {
        why = "a picture drawn in another blend mode";
        return false;
    }
    const auto* px = static_cast<const std::uint32_t*>(argb->pixels);
    const std::size_t count = static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h);
    bool opaque = true;
    // Alpha is the top byte of each ARGB8888 pixel; the scan stops at the first one below 255.
    for (std::size_t i = 0; i < count && opaque; ++i) opaque = (px[i] >> 24) == 0xff;
    Header h{};
    std::memcpy(h.data(), kMagic.data(), kMagic.size());
    set_word(h, version, kVersion);
    set_word(h, png_size, static_cast<std::uint32_t>(png_bytes.size()));
    set_word(h, png_crc, crc_of(png_bytes.data(), png_bytes.size()));
    set_word(h, width, static_cast<std::uint32_t>(argb->w));
    set_word(h, height, static_cast<std::uint32_t>(argb->h));
    set_word(h, flags, (opaque ? kOpaque : 0) | (blend == SDL_BLENDMODE_BLEND ? kBlended : 0));
    // Has to come after the other words are set, since the sum covers the sizes and flags as well
    // as the pixels.
    set_word(h, crc, content_crc(h, px, count * 4));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
    out.write(static_cast<const char*>(argb->pixels), static_cast<std::streamsize>(count * 4));
    // Closing flushes what is still buffered, so a write that fails only then still shows in the
    // test below.
    out.close();
    if (!out) {
        why = "cannot write " + file.string();
        return false;
    }
    return true;
}

SDL_Surface* read_ready_picture(const std::filesystem::path& file, const std::string& png_bytes,
                                bool& opaque, std::string& why) {
    Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    Header h{};
    // The size and type are asked of the open descriptor, so they belong to the very file being
    // read. A missing file, a folder and one shorter than the header all end here.
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !read_all(f.fd, h.data(), h.size())) {
        why = "no ready copy";
        return nullptr;
    }
    const std::uint32_t w = word(h, width);
    const std::uint32_t ht = word(h, height);
    if (std::memcmp(h.data(), kMagic.data(), kMagic.size()) != 0 || word(h, version) != kVersion ||
        !is_little_endian()) {
        why = "a ready copy of another kind";
        return nullptr;
    }
    // Ties the copy to the PNG's present content: once the picture is edited, its size or CRC
    // differs and the old pixels are not shown.
    if (word(h, png_size) != png_bytes.size() ||
        word(h, png_crc) != crc_of(png_bytes.data(), png_bytes.size())) {
        why = "a ready copy of another picture";
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * ht * 4;
    // The sides are checked before the product is relied on. The length must match exactly: a 2 x
    // 3 picture takes 32 + 24 = 56 bytes, and a cut or longer file is turned down before a surface
    // is made.
    if (w == 0 || ht == 0 || w > kMaxSide || ht > kMaxSide ||
        static_cast<std::uint64_t>(st.st_size) != kHeaderBytes + bytes) {
        why = "a ready copy of the wrong size";
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(ht),
                                                    32, SDL_PIXELFORMAT_ARGB8888);
    // The header read left the descriptor at the first pixel, so the rows go straight into the
    // surface. That needs a surface without row padding, hence the pitch test before the read.
    if (s == nullptr || s->pitch != s->w * 4 || !read_all(f.fd, s->pixels, bytes) ||
        content_crc(h, s->pixels, bytes) != word(h, crc)) {
        if (s != nullptr) SDL_FreeSurface(s);
        why = "a damaged ready copy";
        return nullptr;
    }
    // Set only on success; after a null return the caller's `opaque` is as it was.
    opaque = (word(h, flags) & kOpaque) != 0;
    SDL_SetSurfaceBlendMode(
        s, (word(h, flags) & kBlended) != 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return s;
}

}  // namespace pr::sdl
