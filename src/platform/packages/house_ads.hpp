#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/packages/advertising.hpp"

namespace pr {

class Engine;

// The app's own advertising: a house banner and interstitial, no network.
class HouseAds : public Advertising {
  public:
    explicit HouseAds(Engine& engine) : engine_(engine) {}

    void initialize() override;
    void show_banner(BannerPosition position, BannerType type) override;
    void show_interstitial(std::function<void()> on_closed) override;
    void screen_write(const std::string& text) override;

    bool modal() const override { return interstitial_open_; }
    bool click(Vec2 press, Vec2 release, int w, int h) override;
    float reserved_bottom(int w, int h) const override;
    void draw(DrawList& out) const override;

    bool banner_shown() const { return banner_; }
    bool interstitial_open() const { return interstitial_open_; }
    // Screen rectangle of the interstitial's close control.
    static Rect close_rect(int w, int h);
    static Rect banner_rect(int w, int h);
    void close_interstitial();

    // Whether the on-screen debug lines are drawn (they are always printed).
    bool show_debug_lines = false;

  private:
    Engine& engine_;
    bool initialized_ = false;
    bool banner_ = false;
    bool interstitial_open_ = false;
    std::function<void()> on_closed_;
    std::vector<std::string> debug_lines_;
};

}  // namespace pr
