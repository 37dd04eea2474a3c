#pragma once

#include <functional>

#include "platform/packages/rating_prompt.hpp"

namespace pr {

class Engine;

// Asks once per run to rate the app; later requests are declined.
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

    // The store page that "rate" opens.
    std::string store_address = "https://play.google.com/store/apps/details?id=com.playroom.kids";

  private:
    Engine& engine_;
    bool open_ = false;
    bool shown_once_ = false;
    std::function<void()> on_closed_;
};

}  // namespace pr
