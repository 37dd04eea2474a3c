#pragma once

// SDL_mixer and SDL_image, opened when first wanted rather than before
// main. With what they bring (FluidSynth and GLib, FLAC, Opus, MP3, MOD,
// JACK and PulseAudio; JPEG, TIFF, WebP, JBIG, LERC, LZMA and Zstandard)
// they are some forty libraries, half of all the window would otherwise
// load before its first frame, which needs neither: the splash plays no
// sound and its pictures are packed ready to draw (ready_picture.hpp).
// Only their headers are used at build time.

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <string>

namespace pr::sdl {

// The calls the desktop makes, named as the libraries name them.
struct MixerLibrary {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_GetChunk) GetChunk;
};

struct ImageLibrary {
    decltype(&::IMG_Load_RW) Load_RW;
    decltype(&::IMG_SavePNG_RW) SavePNG_RW;
};

// Each library, opened on the first call from any thread (once: later
// calls wait for it); null, with the reason in `why`, when it or one of
// its calls cannot be had. Kept open for the life of the process. The
// image library's PNG decoder is set up before it is handed out, so that
// threads decoding at once never race to do it.
const MixerLibrary* mixer(std::string& why);
const ImageLibrary* images(std::string& why);

}  // namespace pr::sdl
