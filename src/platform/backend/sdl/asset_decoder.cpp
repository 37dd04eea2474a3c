#include "platform/backend/sdl/asset_decoder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

namespace pr::sdl {

namespace {

std::string read_asset(const std::filesystem::path& file, std::string& problem) {
    try {
        return read_regular_file(file, kMaxAssetFileBytes);
    } catch (const FileError& e) {
        problem = e.problem();
        return "";
    }
}

}  // namespace

SDL_Surface* decode_picture(const std::string& bytes, std::string& problem) {
    // A small file may claim a picture that would take gigabytes to decode.
    problem = picture_header_problem(bytes);
    if (!problem.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (s == nullptr) problem = IMG_GetError();
    return s;
}

Mix_Chunk* decode_sound(const std::string& bytes, std::string& problem) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* c = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    problem = c == nullptr ? Mix_GetError() : "";
    return c;
}

SDL_Surface* load_picture(const std::filesystem::path& file, std::string& problem) {
    problem.clear();
    std::string bytes = read_asset(file, problem);
    return problem.empty() ? decode_picture(bytes, problem) : nullptr;
}

Mix_Chunk* load_sound(const std::filesystem::path& file, std::string& problem) {
    problem.clear();
    std::string bytes = read_asset(file, problem);
    return problem.empty() ? decode_sound(bytes, problem) : nullptr;
}

SdlAssetDecoder::~SdlAssetDecoder() {
    if (!audio_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAssetDecoder::picture_problem(const std::string& bytes) {
    std::string problem;
    if (SDL_Surface* s = decode_picture(bytes, problem)) SDL_FreeSurface(s);
    return problem;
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
    std::string problem;
    if (Mix_Chunk* c = decode_sound(bytes, problem)) Mix_FreeChunk(c);
    return problem;
}

}  // namespace pr::sdl
