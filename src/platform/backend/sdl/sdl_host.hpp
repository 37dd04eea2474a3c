#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/line_host.hpp"

namespace pr::sdl {

struct MixerLibrary;

// The desktop's services: lines on standard output (as the headless
// driver prints them, handy from a terminal), sounds through SDL_mixer, web
// addresses in the system browser, notifications through notify-send.
class SdlHost : public Host {
  public:
    SdlHost(std::filesystem::path asset_root, std::ostream& out);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void emit(std::string_view kind, std::string_view text) override { lines_.emit(kind, text); }
    void open_url(const std::string& url) override;
    void play_sound(const std::string& clip) override;
    void play_effect(const std::string& clip) override;
    void play_voice(const std::string& clip) override;
    void quit() override { lines_.quit(); }
    // The display stays awake from then on (the window lets it sleep before).
    void set_sleep_never() override { SDL_DisableScreenSaver(); }
    void show_notification(const std::string& title, const std::string& text) override;
    RuntimePlatform platform() const override { return RuntimePlatform::linux_player; }

    // Opens the audio device; until then (or if it fails) sounds are only
    // printed. Done after the first frame, so that the window shows at once.
    void open_audio();

    static constexpr std::size_t kMaxChunks = 24;

    // For tests: whether `clip` is what plays on that channel now.
    enum class Channel { sound, effect };
    bool playing(Channel channel, const std::string& clip) const;

  private:
    Mix_Chunk* chunk(const std::string& clip);
    void play_on(int channel, const std::string& clip);

    std::filesystem::path root_;
    LineHost lines_;
    const MixerLibrary* mix_ = nullptr;  // once the audio is open
    bool audio_ = false;
    bool audio_tried_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::list<std::string> chunk_order_;  // oldest first
    std::set<std::string> reported_;
};

// The program's full path when it is on PATH (and executable), or empty.
std::string find_on_path(const std::string& program);

// Starts program with these arguments, each passed as is, with no shell in
// between; does not wait for it, and leaves no zombie behind. False when
// the program could not be started.
bool spawn_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace pr::sdl
