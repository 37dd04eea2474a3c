#pragma once

#include <string>

#include "platform/host.hpp"

namespace pr::web {

// The browser's services. Lines go to the console as the headless driver
// prints them; sounds to Web Audio (a board channel and an effect channel);
// addresses to a new tab; quitting to a
// good-bye screen; the sleep timeout to the Screen Wake Lock.
class WebHost : public Host {
  public:
    WebHost();

    void emit(std::string_view kind, std::string_view text) override;
    void open_url(const std::string& url) override;
    void play_sound(const std::string& clip) override;
    void play_effect(const std::string& clip) override;
    void quit() override;
    void set_sleep_never() override;
    // The in-process layer prints its notifications to the console, as on
    // the desktop; a page adds no push and no permission prompt.
    void show_notification(const std::string& title, const std::string& text) override;
    RuntimePlatform platform() const override { return platform_; }

  private:
    RuntimePlatform platform_;
};

// Android, an iPhone or iPad, or any other browser, from what it says of
// itself (`user_agent`) and whether it has a touch screen (an iPad asks for
// desktop pages with a Mac's user agent).
RuntimePlatform platform_from_browser(std::string_view user_agent, int touch_points);

}  // namespace pr::web
