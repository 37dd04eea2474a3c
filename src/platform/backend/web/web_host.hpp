#pragma once

#include <string>
#include <vector>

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
    // Names on a third channel; the page fetches a name as soon as it is due.
    void play_voice(const std::string& clip) override;
    void will_say(const std::string& clip) override;
    void quit() override;
    void set_sleep_never() override;
    // The in-process layer prints its notifications to the console, as on
    // the desktop; a page adds no push and no permission prompt.
    void show_notification(const std::string& title, const std::string& text) override;
    RuntimePlatform platform() const override { return platform_; }

  private:
    RuntimePlatform platform_;
};

// The browser's languages, most wanted first (navigator.languages, else
// navigator.language): tags such as "fr-CA".
std::vector<std::string> browser_languages();
// The language a grown-up chose here before (local storage); "" when none
// is kept or storage cannot be read.
std::string kept_language();
// Keeps code for the next start; false where the browser keeps nothing.
bool keep_language(const std::string& code);
// Tells the page the language in use, so that it fetches what it needs
// (its names table, its face; font "" where the app's own face draws it).
void use_language(const std::string& code, const std::string& names_file, const std::string& font);

// Whether a file of the pack (a path inside it) is in the page's file
// system: the page fetches some scene files after the first frame.
bool file_arrived(const std::string& file);

// Android, an iPhone or iPad, or any other browser, from what it says of
// itself (`user_agent`) and whether it has a touch screen (an iPad asks for
// desktop pages with a Mac's user agent).
RuntimePlatform platform_from_browser(std::string_view user_agent, int touch_points);

}  // namespace pr::web
