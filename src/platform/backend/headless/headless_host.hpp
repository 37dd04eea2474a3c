#pragma once

#include <ostream>
#include <string>

#include "platform/host.hpp"

namespace pr {

// The host of the headless driver: every outward action is printed, one line
// each, and flushed at once so that another program can follow along.
class HeadlessHost : public NullHost {
  public:
    explicit HeadlessHost(std::ostream& out,
                          RuntimePlatform platform = RuntimePlatform::linux_player)
        : NullHost(platform), out_(out) {}

    void emit(std::string_view kind, std::string_view text) override;
    void open_url(const std::string& url) override { emit("url", url); }
    void play_sound(const std::string& clip) override { emit("sound", clip); }
    void play_effect(const std::string& clip) override { emit("sound", clip); }
    void play_voice(const std::string& clip) override { emit("sound", clip); }
    void quit() override;

    int errors() const { return errors_; }
    bool quit_called() const { return quit_; }

  private:
    std::ostream& out_;
    int errors_ = 0;
    bool quit_ = false;
};

}  // namespace pr
