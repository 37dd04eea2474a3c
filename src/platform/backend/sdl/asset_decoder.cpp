#include "platform/backend/sdl/asset_decoder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

namespace pr::sdl {

SdlAssetDecoder::~SdlAssetDecoder() {
    if (!audio_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAssetDecoder::picture_problem(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (s == nullptr) return IMG_GetError();
    SDL_FreeSurface(s);
    return "";
}

std::string SdlAssetDecoder::sound_problem(const std::string& bytes) {
    if (!audio_tried_) {
        audio_tried_ = true;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audio_error_ = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_OGG);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                audio_error_ = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                audio_ = true;
            }
        }
    }
    if (!audio_) return "no decoder for sounds: " + audio_error_;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* c = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (c == nullptr) return Mix_GetError();
    Mix_FreeChunk(c);
    return "";
}

}  // namespace pr::sdl
