/*
 * Turns asset bytes into SDL surfaces and mixer chunks, or into a text saying why that failed.
 * Each decode function asks for its library when it is called and gives up, with the problem set,
 * if it gets null. SdlAssetDecoder decodes only to learn whether it can: it frees the result and
 * returns the problem. Its first sound check opens the audio, and later checks and the destructor
 * go by what that one attempt left behind.
 */
#include "platform/backend/sdl/asset_decoder.hpp"

#include <SDL.h>

#include "platform/backend/sdl/late_libraries.hpp"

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
    const ImageLibrary* img = images(problem);
    if (img == nullptr) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has the loader close rw whether or not it succeeds, so nothing is closed here. SDL
    // reads bytes in place, which is fine as decoding ends before this returns.
    SDL_Surface* s = rw != nullptr ? img->Load_RW(rw, 1) : nullptr;
    if (s == nullptr) problem = IMG_GetError();
    return s;
}

Mix_Chunk* decode_sound(const std::string& bytes, std::string& problem) {
    const MixerLibrary* mix = mixer(problem);
    if (mix == nullptr) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* c = rw != nullptr ? mix->LoadWAV_RW(rw, 1) : nullptr;
    problem = c == nullptr ? Mix_GetError() : "";
    return c;
}

Mix_Chunk* load_sound(const std::filesystem::path& file, std::string& problem) {
    // read_asset writes problem only on failure, so a text left over from the caller would pass
    // for a failed read.
    problem.clear();
    std::string bytes = read_asset(file, problem);
    return problem.empty() ? decode_sound(bytes, problem) : nullptr;
}

SdlAssetDecoder::~SdlAssetDecoder() {
    // audio_ is true only after every step of the opening worked; a failed attempt has already
    // undone its own steps.
    if (!audio_) return;
    std::string unused;
    const MixerLibrary* mix = mixer(unused);
    mix->CloseAudio();
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAssetDecoder::picture_problem(const std::string& bytes) {
    std::string problem;
    if (SDL_Surface* s = decode_picture(bytes, problem)) SDL_FreeSurface(s);
    return problem;
}

std::string SdlAssetDecoder::sound_problem(const std::string& bytes) {
    if (!audio_tried_) {
        // Set before trying, so a failure is not tried again: audio_error_ then answers for each
        // later sound.
        audio_tried_ = true;
        // SDL picks its audio driver while the subsystem starts, so the hint has to come first.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        const MixerLibrary* mix = mixer(audio_error_);
        if (mix == nullptr) {
            // audio_error_ says why
        } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audio_error_ = SDL_GetError();
        } else {
            mix->Init(MIX_INIT_OGG);
            if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                audio_error_ = Mix_GetError();
                mix->Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                audio_ = true;
            }
        }
    }
    if (!audio_) return "no decoder for sounds: " + audio_error_;
    std::string problem;
    if (Mix_Chunk* c = decode_sound(bytes, problem)) mixer(problem)->FreeChunk(c);
    return problem;
}

}  // namespace pr::sdl
