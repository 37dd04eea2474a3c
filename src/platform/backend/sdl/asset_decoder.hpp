#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <string>

#include "platform/asset_file.hpp"

namespace pr::sdl {

// The sound in file, read as asset_file.hpp allows and decoded; null, with
// problem set, when it cannot be used.
Mix_Chunk* load_sound(const std::filesystem::path& file, std::string& problem);
// A picture (judged by its header first) or a sound from bytes already
// read; sounds need the audio opened.
SDL_Surface* decode_picture(const std::string& bytes, std::string& problem);
Mix_Chunk* decode_sound(const std::string& bytes, std::string& problem);

// Decodes pictures with SDL_image and sounds with SDL_mixer, as the window
// and the screenshots do, for the scene check. Sounds are decoded for SDL's
// silent audio driver, so the check needs neither a display nor a sound card.
class SdlAssetDecoder : public AssetDecoder {
  public:
    SdlAssetDecoder() = default;
    ~SdlAssetDecoder() override;
    SdlAssetDecoder(const SdlAssetDecoder&) = delete;
    SdlAssetDecoder& operator=(const SdlAssetDecoder&) = delete;

    std::string picture_problem(const std::string& bytes) override;
    std::string sound_problem(const std::string& bytes) override;

  private:
    bool audio_tried_ = false;
    bool audio_ = false;
    std::string audio_error_;
};

}  // namespace pr::sdl
