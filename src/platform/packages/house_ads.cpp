#include "platform/packages/house_ads.hpp"

#include <algorithm>

#include "platform/engine.hpp"

namespace pr {

void HouseAds::initialize() {
    initialized_ = true;
    engine_.host().emit("ads", "initialize");
}

void HouseAds::show_banner(BannerPosition position, BannerType type) {
    banner_ = true;
    engine_.host().emit("ads", std::string("banner ") +
                                   (position == BannerPosition::bottom ? "bottom" : "top") + " " +
                                   (type == BannerType::smart ? "smart" : "standard"));
}

void HouseAds::show_interstitial(std::function<void()> on_closed) {
    engine_.host().emit("ads", "interstitial");
    interstitial_open_ = true;
    on_closed_ = std::move(on_closed);
}

void HouseAds::screen_write(const std::string& text) {
    engine_.host().emit("screen", text);
    debug_lines_.push_back(text);
    if (debug_lines_.size() > 6) debug_lines_.erase(debug_lines_.begin());
}

void HouseAds::close_interstitial() {
    if (!interstitial_open_) return;
    interstitial_open_ = false;
    engine_.host().emit("ads", "interstitial closed");
    auto done = std::exchange(on_closed_, {});
    if (done) engine_.guard("advertising", "interstitial closed", done);
}

Rect HouseAds::close_rect(int w, int h) {
    float s = static_cast<float>(std::min(w, h)) * 0.12f;
    return {static_cast<float>(w) - s * 1.25f, s * 0.25f + static_cast<float>(h) * 0.02f, s, s};
}

Rect HouseAds::banner_rect(int w, int h) {
    float bh = std::max(50.0f, static_cast<float>(w) * 0.16f);
    return {0, static_cast<float>(h) - bh, static_cast<float>(w), bh};
}

bool HouseAds::click(Vec2 press, Vec2 release, int w, int h) {
    if (interstitial_open_) {
        Rect c = close_rect(w, h);
        if (c.contains(press) && c.contains(release)) close_interstitial();
        return true;
    }
    if (banner_) {
        Rect b = banner_rect(w, h);
        return b.contains(press) && b.contains(release);
    }
    return false;
}

float HouseAds::reserved_bottom(int w, int h) const {
    return banner_ ? banner_rect(w, h).height : 0;
}

void HouseAds::draw(DrawList& out) const {
    int w = out.width;
    int h = out.height;
    if (banner_) {
        Rect b = banner_rect(w, h);
        out.box(b, {255, 214, 102, 255});
        out.sprite(b, Sprite{"images/ui/banner_ad.png"});
    }
    if (interstitial_open_) {
        out.box({0, 0, static_cast<float>(w), static_cast<float>(h)}, {30, 30, 60, 235});
        float iw = static_cast<float>(w) * 0.86f;
        float ih = std::min(static_cast<float>(h) * 0.8f, iw * 1.55f);
        Rect r{(static_cast<float>(w) - iw) / 2, (static_cast<float>(h) - ih) / 2, iw, ih};
        out.box(r, {255, 250, 240, 255}, iw * 0.05f);
        out.sprite(r, Sprite{"images/ui/interstitial_ad.png"});
        Rect c = close_rect(w, h);
        out.box(c, {255, 255, 255, 255}, c.width / 2);
        out.frame(c, {230, 60, 60, 255}, c.width * 0.08f, c.width / 2);
        out.text(c, "X", c.height * 0.6f, {230, 60, 60, 255});
    }
    if (show_debug_lines && !debug_lines_.empty()) {
        float line = std::max(14.0f, static_cast<float>(h) * 0.018f);
        float top = static_cast<float>(h) * 0.1f;
        out.box({4, top, static_cast<float>(w) * 0.6f,
                 line * 1.2f * static_cast<float>(debug_lines_.size()) + 8},
                {0, 0, 0, 150}, 6);
        for (std::size_t i = 0; i < debug_lines_.size(); ++i) {
            out.text({10, top + 4 + line * 1.2f * static_cast<float>(i),
                      static_cast<float>(w) * 0.6f, line * 1.2f},
                     debug_lines_[i], line, {255, 255, 255, 255}, ui::Align::left, false);
        }
    }
}

}  // namespace pr
