#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/packages/advertising.hpp"
#include "platform/packages/package_settings.hpp"

namespace pr {

class PackageContext;

// The app's own advertising, with no network: a house banner for our
// colouring app along one edge of the screen, a full-screen interstitial
// with a large close control, and the on-screen debug lines.
class HouseAds : public Advertising {
  public:
    HouseAds(PackageContext& context, const PackageSettings& settings)
        : context_(context),
          show_debug_lines_(settings.debug_overlay),
          advert_address_(settings.advert_address) {}

    void initialize() override;
    void show_banner(BannerPosition position, BannerType type) override;
    void show_interstitial(std::function<void()> on_closed) override;
    void screen_write(const std::string& text) override;

    bool modal() const override { return interstitial_open_; }
    bool click(Vec2 press, Vec2 release, int w, int h) override;
    // Back closes the interstitial, as advertising layers do on phones.
    bool back() override;
    void targets(std::vector<Target>& out, int w, int h) const override;
    float reserved_bottom(int w, int h) const override;
    void draw(DrawList& out) const override;
    // The banner, as it shows where it was last asked for.
    void draw_ahead(DrawList& out) const override;

    bool interstitial_open() const { return interstitial_open_; }
    // Screen rectangles, for the backends and the tests.
    static Rect close_rect(const Rect& area);
    static Rect close_rect(int w, int h) { return close_rect(screen(w, h)); }
    static Rect interstitial_rect(const Rect& area);
    static Rect interstitial_rect(int w, int h) { return interstitial_rect(screen(w, h)); }
    Rect banner_rect(const Rect& area) const;
    Rect banner_rect(int w, int h) const { return banner_rect(screen(w, h)); }
    void close_interstitial();

  private:
    void open_advert();
    void draw_banner(DrawList& out) const;

    PackageContext& context_;
    bool show_debug_lines_;
    std::string advert_address_;
    bool initialized_ = false;
    bool banner_ = false;
    BannerPosition position_ = BannerPosition::bottom;
    bool interstitial_open_ = false;
    std::function<void()> on_closed_;
    std::vector<std::string> debug_lines_;
};

}  // namespace pr
