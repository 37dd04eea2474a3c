/*
 * Keeps the state of a banner, an interstitial and a short debug log, and draws them in that
 * order, so the log ends up on top. An open interstitial comes before the banner: it takes every
 * click, and the banner is then neither tappable nor listed as a target. Its close control and
 * back() both end in close_interstitial(), which runs the caller's callback. Rectangles are worked
 * out afresh from the safe area at each use, so taps and pictures follow a resized window.
 */
#include "platform/packages/house_ads.hpp"

#include <algorithm>
#include <utility>

#include "platform/packages/package_context.hpp"

namespace pr {

namespace {

constexpr float kBannerArtRatio = 1080.0f / 170.0f;
constexpr float kInterstitialArtRatio = 900.0f / 1400.0f;
constexpr std::size_t kDebugLines = 6;

}  // namespace

void HouseAds::initialize() {
    initialized_ = true;
    context_.host().emit("ads", "initialize");
}

void HouseAds::show_banner(BannerPosition position, BannerType type) {
    banner_ = true;
    // A later call moves the banner, since its place is read from position_ whenever it is needed.
    position_ = position;
    context_.host().emit("ads", std::string("banner ") +
                                    (position == BannerPosition::bottom ? "bottom" : "top") + " " +
                                    (type == BannerType::smart ? "smart" : "standard"));
}

void HouseAds::show_interstitial(std::function<void()> on_closed) {
    context_.host().emit("ads", "interstitial");
    interstitial_open_ = true;
    on_closed_ = std::move(on_closed);
}

void HouseAds::screen_write(const std::string& text) {
    context_.host().emit("screen", text);
    debug_lines_.push_back(text);
    // The oldest line goes first: a seventh line pushes out the first.
    if (debug_lines_.size() > kDebugLines) debug_lines_.erase(debug_lines_.begin());
}

void HouseAds::close_interstitial() {
    if (!interstitial_open_) return;
    interstitial_open_ = false;
    context_.host().emit("ads", "interstitial closed");
    // Emptied before the call, so the callback runs once, and one that shows another interstitial
    // keeps the new on_closed_ it sets.
    auto done = std::exchange(on_closed_, {});
    if (done) context_.guard("advertising", "interstitial closed", done);
}

void HouseAds::open_advert() {
    if (!advert_address_.empty()) context_.open_url(advert_address_);
}

// Big enough for a small finger at any window size: over an eighth of the
// shorter side, and never under 48 pixels; in the safe area's top right.
Rect HouseAds::close_rect(const Rect& area) {
    // A shorter side of 1000 gives 135; one of 300 would give 40.5 and is raised to 48.
    float s = std::max(48.0f, std::min(area.width, area.height) * 0.135f);
    float margin = s * 0.3f;
    return {area.x + area.width - s - margin, area.y + margin, s, s};
}

Rect HouseAds::interstitial_rect(const Rect& area) {
    float fw = area.width;
    float fh = area.height;
    Rect close = close_rect(area);
    // The art starts below the close control, so a tap meant for closing cannot land on the
    // advert.
    float top = close.y - area.y + close.height * 1.3f;
    float ih = std::max(1.0f, fh - top - fh * 0.04f);
    // In an area of 1080 x 1920, top is about 233 and the free height about 1610. The width limit
    // of 972 wins over 1035, and the height is then recomputed as 1512 to keep the art's shape.
    float iw = std::min(fw * 0.9f, ih * kInterstitialArtRatio);
    ih = iw / kInterstitialArtRatio;
    return {area.x + (fw - iw) / 2, area.y + top + (fh - top - ih) / 2, iw, ih};
}

// The safe area's full width; as tall as the art at this width, but never
// more than 9% of its height, so that a landscape window keeps most of its
// height for the world, which the engine fits above this strip.
Rect HouseAds::banner_rect(const Rect& area) const {
    // An area of 1080 x 1920 gives 170, the art's own height; 1920 x 1080 would give about 302 and
    // is held to 97.2.
    float bh = std::min(area.width / kBannerArtRatio, area.height * 0.09f);
    float y = position_ == BannerPosition::bottom ? area.y + area.height - bh : area.y;
    return {area.x, y, area.width, bh};
}

bool HouseAds::click(Vec2 press, Vec2 release, int /*w*/, int /*h*/) {
    if (interstitial_open_) {
        if (tapped(close_rect(context_.safe_area()), press, release)) {
            close_interstitial();
        } else if (tapped(interstitial_rect(context_.safe_area()), press, release)) {
            open_advert();
        }
        // Taken even when it hit neither rectangle, so nothing under the interstitial reacts.
        return true;
    }
    if (banner_ && tapped(banner_rect(context_.safe_area()), press, release)) {
        open_advert();
        return true;
    }
    return false;
}

bool HouseAds::back() {
    if (!interstitial_open_) return false;
    close_interstitial();
    return true;
}

void HouseAds::targets(std::vector<Target>& out, int /*w*/, int /*h*/) const {
    if (interstitial_open_) {
        out.push_back({"ads/close", close_rect(context_.safe_area())});
        out.push_back({"ads/interstitial", interstitial_rect(context_.safe_area())});
    } else if (banner_) {
        out.push_back({"ads/banner", banner_rect(context_.safe_area())});
    }
}

// A banner at the top reserves nothing here.
float HouseAds::reserved_bottom(int /*w*/, int /*h*/) const {
    return banner_ && position_ == BannerPosition::bottom ? banner_rect(context_.safe_area()).height
                                                          : 0;
}

void HouseAds::draw_banner(DrawList& out) const {
    Rect b = banner_rect(context_.safe_area());
    out.box(b, {255, 214, 102, 255});
    // Where the 9% limit cut the height, the art is narrower than the strip: at 97.2 high it is
    // about 617 wide, centred, with the plain colour on both sides.
    float aw = std::min(b.width, b.height * kBannerArtRatio);
    Rect art{b.x + (b.width - aw) / 2, b.y, aw, b.height};
    out.sprite(art, Sprite{"images/ui/banner_ad.png"});
    Rect tag{art.x + b.height * 0.06f, b.y + b.height * 0.08f, b.height * 0.36f, b.height * 0.24f};
    out.box(tag, {255, 255, 255, 230}, tag.height * 0.4f);
    out.text(tag, context_.strings().word("ads.tag"), tag.height * 0.75f, {90, 60, 120, 255});
}

// Does not look at banner_, because it is asked for before the banner may be showing.
void HouseAds::draw_ahead(DrawList& out) const {
    draw_banner(out);
}

void HouseAds::draw(DrawList& out) const {
    int w = out.width;
    int h = out.height;
    if (banner_) draw_banner(out);
    if (interstitial_open_) {
        // Covers the whole window, the margins outside the safe area included.
        out.box({0, 0, static_cast<float>(w), static_cast<float>(h)}, {40, 26, 80, 240});
        Rect r = interstitial_rect(context_.safe_area());
        out.box(r, {255, 250, 240, 255}, r.width * 0.05f);
        out.sprite(r, Sprite{"images/ui/interstitial_ad.png"});
        Rect c = close_rect(context_.safe_area());
        out.text({c.height * 0.3f, c.y, static_cast<float>(w) * 0.4f, c.height},
                 context_.strings().word("ads.advert"), c.height * 0.4f, {255, 255, 255, 220},
                 ui::Align::left);
        out.box(c, {255, 255, 255, 255}, c.width / 2);
        out.sprite(c, Sprite{"images/ui/close.png"});
    }
    if (show_debug_lines_ && !debug_lines_.empty()) {
        float line = std::max(14.0f, static_cast<float>(h) * 0.016f);
        float top = static_cast<float>(h) * 0.12f;
        float width = static_cast<float>(w) * 0.55f;
        float n = static_cast<float>(debug_lines_.size());
        // Three lines at the minimum size of 14 make a box 14 * 1.25 * 3 + 8 = 60.5 high, the 8
        // being 4 of padding above and below.
        out.box({4, top, width, line * 1.25f * n + 8}, {0, 0, 0, 150}, 6);
        for (std::size_t i = 0; i < debug_lines_.size(); ++i) {
            out.text({10, top + 4 + line * 1.25f * static_cast<float>(i), width - 12, line * 1.25f},
                     debug_lines_[i], line, {255, 255, 255, 255}, ui::Align::left, false);
        }
    }
}

}  // namespace pr
