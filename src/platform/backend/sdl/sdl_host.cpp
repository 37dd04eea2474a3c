#include "platform/backend/sdl/sdl_host.hpp"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "platform/backend/sdl/asset_decoder.hpp"
#include "platform/backend/sdl/late_libraries.hpp"

namespace pr::sdl {

namespace {
// A board's sound and the games' effects each have a channel: an effect
// never cuts a sound, and a new effect cuts the one before.
constexpr int kClipChannel = 0;
constexpr int kEffectChannel = 1;
constexpr int kVoiceChannel = 2;
}  // namespace

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || program.empty() || program.find('/') != std::string::npos) return {};
    std::string dirs = path;
    std::size_t begin = 0;
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(begin, end - begin);
        if (!dir.empty()) {
            std::string full = dir + "/" + program;
            struct stat st {};
            if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(full.c_str(), X_OK) == 0) {
                return full;
            }
        }
        begin = end + 1;
    }
    return {};
}

bool spawn_detached(const std::string& program, const std::vector<std::string>& args) {
    std::string full = find_on_path(program);
    if (full.empty()) return false;
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are allowed (SDL has threads running).
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // The grandchild runs the program; the child ends at once, so the
        // program belongs to init and no zombie is left here.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(full.c_str(), argv.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SdlHost::SdlHost(std::filesystem::path asset_root, std::ostream& out)
    : root_(std::move(asset_root)), lines_(out) {}

SdlHost::~SdlHost() {
    if (!audio_) return;
    mix_->HaltChannel(-1);
    for (auto& [name, c] : chunks_) mix_->FreeChunk(c);
    mix_->CloseAudio();
    mix_->Quit();
}

void SdlHost::open_audio() {
    if (audio_tried_) return;
    audio_tried_ = true;
    std::string why;
    const MixerLibrary* mix = mixer(why);
    if (mix == nullptr) {
        std::cerr << "playroom: no sound: " << why << '\n';
        return;
    }
    mix->Init(MIX_INIT_OGG);
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::cerr << "playroom: no sound: " << Mix_GetError() << '\n';
        return;
    }
    mix->AllocateChannels(3);
    mix_ = mix;
    audio_ = true;
}

Mix_Chunk* SdlHost::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) {
        chunk_order_.remove(clip);
        chunk_order_.push_back(clip);
        return it->second;
    }
    std::string problem;
    Mix_Chunk* c = load_sound(root_ / clip, problem);
    if (c == nullptr) {
        if (reported_.insert(clip).second) {
            std::cerr << "playroom: cannot play '" << clip << "': " << problem << '\n';
        }
        return nullptr;
    }
    // The oldest may still be playing: halted first, it is safe to free.
    if (chunks_.size() >= kMaxChunks) {
        Mix_Chunk* oldest = chunks_.at(chunk_order_.front());
        for (int channel : {kClipChannel, kEffectChannel, kVoiceChannel}) {
            if (mix_->GetChunk(channel) == oldest) mix_->HaltChannel(channel);
        }
        mix_->FreeChunk(oldest);
        chunks_.erase(chunk_order_.front());
        chunk_order_.pop_front();
    }
    chunks_.emplace(clip, c);
    chunk_order_.push_back(clip);
    return c;
}

// The clip in place of whatever the channel plays.
void SdlHost::play_on(int channel, const std::string& clip) {
    emit("sound", clip);
    if (!audio_) return;
    Mix_Chunk* c = chunk(clip);
    if (c == nullptr) return;
    mix_->HaltChannel(channel);
    mix_->PlayChannel(channel, c, 0);
}

void SdlHost::play_sound(const std::string& clip) {
    play_on(kClipChannel, clip);
}

void SdlHost::play_effect(const std::string& clip) {
    play_on(kEffectChannel, clip);
}

void SdlHost::play_voice(const std::string& clip) {
    play_on(kVoiceChannel, clip);
}

bool SdlHost::playing(Channel channel, const std::string& clip) const {
    const int number = channel == Channel::sound ? kClipChannel : kEffectChannel;
    auto it = chunks_.find(clip);
    return audio_ && it != chunks_.end() && mix_->Playing(number) != 0 &&
           mix_->GetChunk(number) == it->second;
}

void SdlHost::open_url(const std::string& url) {
    emit("url", url);
    if (!is_web_address(url)) return;
    if (!spawn_detached("xdg-open", {url})) {
        std::cerr << "playroom: could not start xdg-open for " << url << '\n';
    }
}

void SdlHost::show_notification(const std::string& title, const std::string& text) {
    if (!spawn_detached("notify-send", {"--app-name=Playroom", "--", title, text})) {
        // The package has printed the notification already; this says why
        // it shows nowhere else.
        lines_.emit("notify", "no notify-send to show \"" + title + "\"");
    }
}

}  // namespace pr::sdl
