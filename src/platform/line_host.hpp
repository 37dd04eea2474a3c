#pragma once

#include <ostream>
#include <string>

#include "platform/host.hpp"

namespace pr {

// A host that prints every outward action, one line each (`kind: text`),
// flushed at once so that another program can follow along: the headless
// driver's host, and the desktop window's lines on standard output.
class LineHost : public NullHost {
  public:
    explicit LineHost(std::ostream& out, RuntimePlatform platform = RuntimePlatform::linux_player)
        : NullHost(platform), out_(out) {}

    void emit(std::string_view kind, std::string_view text) override;
    void open_url(const std::string& url) override { emit("url", url); }
    void play_sound(const std::string& clip) override { emit("sound", clip); }
    void play_effect(const std::string& clip) override { emit("sound", clip); }
    void play_voice(const std::string& clip) override { emit("sound", clip); }
    void quit() override;

    int errors() const { return errors_; }

  private:
    std::ostream& out_;
    int errors_ = 0;
};

}  // namespace pr
