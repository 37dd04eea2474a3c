// png_compare A.png B.png: exit 0 when the two pictures look the same (same
// size; colours on average within a few steps, nearly every pixel close),
// 1 when they do not, 2 when one cannot be read. Prints what it measured.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Converts whatever format the file decodes to into ARGB8888, which pixel relies on to read one
// 32-bit word per pixel. The decoded surface is freed here; the caller owns the converted one, or
// gets null if either step fails.
SDL_Surface* load(const char* file) {
    SDL_Surface* s = IMG_Load(file);
    if (s == nullptr) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

Uint32 pixel(const SDL_Surface* s, int x, int y) {
    // The pitch counts bytes and may include padding, so the row is found in bytes before x
    // indexes whole pixels.
    return static_cast<const Uint32*>(
        static_cast<const void*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch))[x];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_compare A.png B.png\n");
        return 2;
    }
    SDL_Surface* a = load(argv[1]);
    SDL_Surface* b = load(argv[2]);
    if (a == nullptr || b == nullptr) {
        std::fprintf(stderr, "png_compare: cannot read a picture: %s\n", IMG_GetError());
        // SDL_FreeSurface ignores null, so the one picture that did load is freed without asking
        // which failed.
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        return 2;
    }
    if (a->w != b->w || a->h != b->h) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        return 1;
    }
    double total = 0;
    long far = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            Uint32 p = pixel(a, x, y);
            Uint32 q = pixel(b, x, y);
            int worst = 0;
            // Shifts 0, 8 and 16 pick blue, green and red; alpha is not compared.
            for (int shift = 0; shift < 24; shift += 8) {
                int d = std::abs(static_cast<int>((p >> shift) & 255) -
                                 static_cast<int>((q >> shift) & 255));
                total += d;
                if (d > worst) worst = d;
            }
            if (worst > 40) ++far;
        }
    }
    double pixels = static_cast<double>(a->w) * a->h;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    double mean = total / (pixels * 3);
    double far_share = static_cast<double>(far) / pixels;
    std::printf("mean difference %.2f per channel; %.3f%% of pixels differ by more than 40\n", mean,
                far_share * 100);
    // Both limits must hold: if 2% of the pixels are off by 100 in every channel, the mean is only
    // 2.0, but the share of 0.02 fails.
    return mean <= 3.0 && far_share <= 0.01 ? 0 : 1;
}
