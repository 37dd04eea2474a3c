#include "platform/backend/sdl/plain_png.hpp"

#include <libdeflate.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/asset_file.hpp"

namespace pr::sdl {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Deflate writes at most 258 bytes for a length and distance pair of two
// bits: data that claims more rows than that cannot hold them.
constexpr std::size_t kMostInflatedPerByte = 1032;
// The pack's pictures come out 5% smaller than SDL_image wrote them, for a
// few seconds more of the pack's build (libdeflate's highest level, 12,
// saves 2% more and takes three times as long again).
constexpr int kDeflateLevel = 10;

std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
};

// The image data of a PNG this reads, its chunks' CRCs checked, the IDAT
// chunks joined; false for any other.
bool image_data(std::string_view png, Header& h, std::string& zdata) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(png.data());
    const std::size_t size = png.size();
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
    bool seen_header = false;
    bool in_data = false;
    bool data_done = false;
    for (std::size_t at = 8; size - at >= 12;) {
        const std::uint32_t length = be32(p + at);
        if (length > size - at - 12) return false;
        const std::uint8_t* type = p + at + 4;
        const std::uint8_t* body = type + 4;
        const std::uint32_t crc =
            static_cast<std::uint32_t>(libdeflate_crc32(0, type, std::size_t{length} + 4));
        if (crc != be32(body + length)) return false;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        at += std::size_t{length} + 12;
        if (!seen_header) {
            // IHDR: width, height, bit depth, colour type, compression,
            // filter method, interlace.
            if (name != "IHDR" || length != 13) return false;
            h.width = be32(body);
            h.height = be32(body + 4);
            if (h.width == 0 || h.height == 0 || h.width > kMaxPictureSide ||
                h.height > kMaxPictureSide || body[8] != 8 || (body[9] != 2 && body[9] != 6) ||
                body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            h.channels = body[9] == 6 ? 4 : 3;
            seen_header = true;
        } else if (name == "IDAT") {
            if (data_done) return false;
            in_data = true;
            zdata.append(reinterpret_cast<const char*>(body), length);
        } else if (name == "IEND") {
            return in_data;
        } else if (name == "PLTE" || name == "tRNS") {
            // A palette for an RGB picture is only a hint, but SDL_image
            // then may take the path of a palette picture: leave it to it.
            return false;
        } else {
            if (in_data) data_done = true;
            // Another critical chunk is one this reader does not know.
            if ((type[0] & 0x20) == 0) return false;
        }
    }
    return false;
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Four bytes added each to each, without carries between them.
std::uint32_t add_bytes(std::uint32_t a, std::uint32_t b) {
    return ((a & 0x7f7f7f7fu) + (b & 0x7f7f7f7fu)) ^ ((a ^ b) & 0x80808080u);
}

// Undoes one row's filter in place; `up` is the row above, unfiltered
// (zeros for the first). False for a filter PNG does not have.
bool unfilter(int filter, std::uint8_t* __restrict row, const std::uint8_t* __restrict up,
              std::size_t n, int bpp) {
    const std::size_t b = static_cast<std::size_t>(bpp);
    switch (filter) {
        case 0:
            return true;
        case 1:
            if (b == 4) {
                // A pixel at a time: each byte depends on the one four before.
                std::uint32_t left = 0;
                for (std::size_t i = 0; i < n; i += 4) {
                    left = add_bytes(load32(row + i), left);
                    std::memcpy(row + i, &left, 4);
                }
            } else {
                for (std::size_t i = b; i < n; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + row[i - b]);
            }
            return true;
        case 2:
            for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + up[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < b; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + up[i] / 2);
            for (std::size_t i = b; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + (row[i - b] + up[i]) / 2);
            return true;
        case 4:
            for (std::size_t i = 0; i < b; ++i) row[i] = static_cast<std::uint8_t>(row[i] + up[i]);
            for (std::size_t i = b; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + paeth(row[i - b], up[i], up[i - b]));
            return true;
        default:
            return false;
    }
}

// One row of RGBA or RGB bytes as ARGB8888; the AND of every pixel written,
// whose top byte is 0xff only if every pixel is opaque.
std::uint32_t to_argb(const std::uint8_t* __restrict row, std::uint32_t* __restrict out,
                      std::uint32_t width, int bpp) {
    std::uint32_t all = 0xffffffffu;
    if (bpp == 4 && std::endian::native == std::endian::little) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t v = load32(row + std::size_t{x} * 4);  // R, G, B, A in memory
            out[x] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | ((v >> 16) & 0xffu);
            all &= v;
        }
    } else if (bpp == 4) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* px = row + std::size_t{x} * 4;
            out[x] = static_cast<std::uint32_t>(px[3]) << 24 |
                     static_cast<std::uint32_t>(px[0]) << 16 |
                     static_cast<std::uint32_t>(px[1]) << 8 | px[2];
            all &= out[x];
        }
    } else {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* px = row + std::size_t{x} * 3;
            out[x] = 0xff000000u | static_cast<std::uint32_t>(px[0]) << 16 |
                     static_cast<std::uint32_t>(px[1]) << 8 | px[2];
        }
    }
    return all;
}

// Filters one row with `filter` into `out`; `up` as for unfilter.
void filter_row(int filter, const std::uint8_t* row, const std::uint8_t* up, std::size_t n, int bpp,
                std::uint8_t* out) {
    const std::size_t b = static_cast<std::size_t>(bpp);
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= b ? row[i - b] : 0;
        const int c = i >= b ? up[i - b] : 0;
        int guess = 0;
        switch (filter) {
            case 1:
                guess = a;
                break;
            case 2:
                guess = up[i];
                break;
            case 3:
                guess = (a + up[i]) / 2;
                break;
            case 4:
                guess = paeth(a, up[i], c);
                break;
            default:
                break;
        }
        out[i] = static_cast<std::uint8_t>(row[i] - guess);
    }
}

std::size_t magnitude(const std::uint8_t* filtered, std::size_t n) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += filtered[i] < 128 ? filtered[i] : 256 - filtered[i];
    return sum;
}

void put_be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void put_chunk(std::string& out, const char* type, const std::string& body) {
    put_be32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += body;
    put_be32(out, static_cast<std::uint32_t>(
                      libdeflate_crc32(0, out.data() + start, out.size() - start)));
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::string write_plain_png(const std::uint8_t* rows, int width, int height, int channels,
                            unsigned filters) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || (filters & 31) == 0)
        return "";
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    std::string raw((stride + 1) * static_cast<std::size_t>(height), '\0');
    const std::string zeros(stride, '\0');
    std::string trial(stride, '\0');
    const auto* up = reinterpret_cast<const std::uint8_t*>(zeros.data());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
        auto* line = reinterpret_cast<std::uint8_t*>(raw.data()) +
                     static_cast<std::size_t>(y) * (stride + 1);
        std::size_t best = std::numeric_limits<std::size_t>::max();
        for (int f = 0; f < 5; ++f) {
            if ((filters & (1u << f)) == 0) continue;
            auto* out = reinterpret_cast<std::uint8_t*>(trial.data());
            filter_row(f, row, up, stride, channels, out);
            const std::size_t m = magnitude(out, stride);
            if (m < best) {
                best = m;
                line[0] = static_cast<std::uint8_t>(f);
                std::memcpy(line + 1, out, stride);
            }
        }
        up = row;
    }
    std::unique_ptr<libdeflate_compressor, CompressorFree> deflater(
        libdeflate_alloc_compressor(kDeflateLevel));
    if (deflater == nullptr) return "";
    std::string zdata(libdeflate_zlib_compress_bound(deflater.get(), raw.size()), '\0');
    zdata.resize(libdeflate_zlib_compress(deflater.get(), raw.data(), raw.size(), zdata.data(),
                                          zdata.size()));
    if (zdata.empty()) return "";
    std::string header;
    put_be32(header, static_cast<std::uint32_t>(width));
    put_be32(header, static_cast<std::uint32_t>(height));
    header.push_back(8);                                         // bits a channel
    header.push_back(static_cast<char>(channels == 4 ? 6 : 2));  // RGBA or RGB
    header.append(3, '\0');  // deflate, the one filter method, not interlaced
    std::string png(reinterpret_cast<const char*>(kSignature), 8);
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zdata);
    put_chunk(png, "IEND", "");
    return png;
}

SDL_Surface* read_plain_png(std::string_view png, bool& opaque) {
    Header h;
    std::string zdata;
    if (!image_data(png, h, zdata)) return nullptr;
    const int bpp = h.channels;
    const std::size_t stride = std::size_t{h.width} * static_cast<std::size_t>(bpp);
    const std::size_t raw_size = (stride + 1) * h.height;
    if (raw_size / kMostInflatedPerByte > zdata.size()) return nullptr;
    std::unique_ptr<std::uint8_t[]> raw(new (std::nothrow) std::uint8_t[raw_size]);
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    if (raw == nullptr || inflater == nullptr) return nullptr;
    // The data must inflate to exactly the rows the header promises.
    if (libdeflate_zlib_decompress(inflater.get(), zdata.data(), zdata.size(), raw.get(), raw_size,
                                   nullptr) != LIBDEFLATE_SUCCESS)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(h.width), static_cast<int>(h.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    const std::unique_ptr<std::uint8_t[]> zeros(new (std::nothrow) std::uint8_t[stride]());
    if (zeros == nullptr) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    const std::uint8_t* up = zeros.get();
    std::uint32_t all = 0xffffffffu;
    for (std::uint32_t y = 0; y < h.height; ++y) {
        std::uint8_t* line = raw.get() + y * (stride + 1);
        std::uint8_t* row = line + 1;
        if (!unfilter(line[0], row, up, stride, bpp)) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::size_t>(y) * s->pitch);
        all &= to_argb(row, out, h.width, bpp);
        up = row;
    }
    opaque = (all >> 24) == 0xff;
    // As SDL converts them: blended where the PNG has an alpha channel.
    SDL_SetSurfaceBlendMode(s, bpp == 4 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return s;
}

}  // namespace pr::sdl
