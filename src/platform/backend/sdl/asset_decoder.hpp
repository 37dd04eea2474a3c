#pragma once

#include <string>

#include "platform/asset_file.hpp"

namespace pr::sdl {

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
