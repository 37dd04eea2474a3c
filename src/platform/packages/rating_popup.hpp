#pragma once

#include <functional>
#include <string>

#include "platform/packages/package_settings.hpp"
#include "platform/packages/rating_prompt.hpp"

namespace pr {

class PackageContext;

// Asks at most once per run to rate the app. The first request of a run,
// which comes the moment the menu first opens, is declined: the question
// waits until the child has played something and come back to the menu.
class RatingPopup : public RatingPrompt {
  public:
    RatingPopup(PackageContext& context, const PackageSettings& settings)
        : context_(context), store_address_(settings.store_address) {}

    void show_popup(std::function<void()> on_closed) override;
    bool modal() const override { return open_; }
    bool click(Vec2 press, Vec2 release, int w, int h) override;
    // Back answers "Not now".
    bool back() override;
    void targets(std::vector<Target>& out, int w, int h) const override;
    void draw(DrawList& out) const override;

    bool open() const { return open_; }
    static Rect panel_rect(const Rect& area);
    static Rect panel_rect(int w, int h) { return panel_rect(screen(w, h)); }
    static Rect rate_rect(const Rect& area);
    static Rect rate_rect(int w, int h) { return rate_rect(screen(w, h)); }
    static Rect close_rect(const Rect& area);
    static Rect close_rect(int w, int h) { return close_rect(screen(w, h)); }
    void close();
    void rate();

  private:
    PackageContext& context_;
    std::string store_address_;
    bool open_ = false;
    int requests_ = 0;
    bool shown_once_ = false;
    std::function<void()> on_closed_;
};

}  // namespace pr
