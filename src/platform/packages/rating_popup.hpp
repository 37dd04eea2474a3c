#pragma once

#include <functional>
#include <string>

#include "platform/packages/rating_prompt.hpp"

namespace pr {

class Engine;

// Asks at most once per run to rate the app. The first request of a run,
// which comes the moment the menu first opens, is declined: the question
// waits until the child has played something and come back to the menu.
class RatingPopup : public RatingPrompt {
  public:
    explicit RatingPopup(Engine& engine) : engine_(engine) {}

    void show_popup(std::function<void()> on_closed) override;
    bool modal() const override { return open_; }
    bool click(Vec2 press, Vec2 release, int w, int h) override;
    void draw(DrawList& out) const override;

    bool open() const { return open_; }
    static Rect panel_rect(int w, int h);
    static Rect rate_rect(int w, int h);
    static Rect close_rect(int w, int h);
    void close();
    void rate();

    // The store page that "rate" opens; the app sets it. Empty: rate only
    // closes the popup.
    std::string store_address;

  private:
    Engine& engine_;
    bool open_ = false;
    int requests_ = 0;
    bool shown_once_ = false;
    std::function<void()> on_closed_;
};

}  // namespace pr
