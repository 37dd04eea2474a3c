/*
 * Runs a modal question that ends through close(), whether by the rate button, the other button or
 * back. A granted request sets the open flag and keeps the caller's callback; close() clears the
 * flag and then hands that callback to the context's guard. The panel and button rectangles are
 * worked out from the context's safe area each time they are needed, so what is drawn, what a tap
 * hits and what targets() lists agree without any stored layout.
 */
#include "platform/packages/rating_popup.hpp"

#include <algorithm>
#include <utility>

#include "platform/packages/package_context.hpp"

namespace pr {

void RatingPopup::show_popup(std::function<void()> on_closed) {
    // The first request brings requests_ to 1 and is declined, the second brings it to 2 and
    // opens. A declined request drops on_closed without calling it.
    if (shown_once_ || ++requests_ < 2) {
        context_.host().emit("rating", "declined");
        return;
    }
    shown_once_ = true;
    open_ = true;
    on_closed_ = std::move(on_closed);
    context_.host().emit("rating", "show");
}

void RatingPopup::close() {
    if (!open_) return;
    open_ = false;
    context_.host().emit("rating", "closed");
    // Taken out before the call, so the callback finds the popup closed and a second close()
    // cannot run it again.
    auto done = std::exchange(on_closed_, {});
    if (done) context_.guard("rating", "closed", done);
}

void RatingPopup::rate() {
    context_.host().emit("rating", "rate");
    if (!store_address_.empty()) context_.open_url(store_address_);
    close();
}

// Most of a portrait screen's width, or three quarters of a landscape
// one's height, centred in the safe area.
Rect RatingPopup::panel_rect(const Rect& area) {
    // An area of 1000 by 2000 gives min(840, 1875) = 840 wide and 672 high; one of 2000 by 1000
    // gives 937.5 wide and 750 high.
    float pw = std::min(area.width * 0.84f, area.height * 0.75f / 0.8f);
    float ph = pw * 0.8f;
    return {area.x + (area.width - pw) / 2, area.y + (area.height - ph) / 2, pw, ph};
}

Rect RatingPopup::rate_rect(const Rect& area) {
    Rect p = panel_rect(area);
    return {p.x + p.width * 0.08f, p.y + p.height * 0.62f, p.width * 0.4f, p.height * 0.24f};
}

Rect RatingPopup::close_rect(const Rect& area) {
    Rect p = panel_rect(area);
    return {p.x + p.width * 0.52f, p.y + p.height * 0.62f, p.width * 0.4f, p.height * 0.24f};
}

bool RatingPopup::click(Vec2 press, Vec2 release, int /*w*/, int /*h*/) {
    if (!open_) return false;
    if (tapped(rate_rect(context_.safe_area()), press, release)) {
        rate();
    } else if (tapped(close_rect(context_.safe_area()), press, release)) {
        close();
    }
    // While open, a tap that hits neither button is taken too, so it does not reach what lies
    // beneath.
    return true;
}

bool RatingPopup::back() {
    if (!open_) return false;
    close();
    return true;
}

void RatingPopup::targets(std::vector<Target>& out, int /*w*/, int /*h*/) const {
    if (!open_) return;
    out.push_back({"rating/rate", rate_rect(context_.safe_area())});
    out.push_back({"rating/not_now", close_rect(context_.safe_area())});
}

void RatingPopup::draw(DrawList& out) const {
    if (!open_) return;
    int w = out.width;
    int h = out.height;
    out.box({0, 0, static_cast<float>(w), static_cast<float>(h)}, {20, 20, 50, 150});
    Rect p = panel_rect(context_.safe_area());
    out.box(p, {255, 252, 240, 255}, p.width * 0.06f);
    out.frame(p, {255, 190, 60, 255}, p.width * 0.015f, p.width * 0.06f);
    out.text({p.x, p.y + p.height * 0.06f, p.width, p.height * 0.2f},
             context_.strings().word("rating.question"), p.height * 0.11f, {200, 80, 40, 255});
    float star = p.width * 0.13f;
    for (int i = 0; i < 5; ++i) {
        // Five stars at a pitch of 1.1 stars span 4 * 1.1 + 1 = 5.4 stars, which centres the row.
        float x = p.x + (p.width - star * 5.4f) / 2 + static_cast<float>(i) * star * 1.1f;
        out.sprite({x, p.y + p.height * 0.3f, star, star}, Sprite{"images/ui/star.png"});
    }
    Rect r = rate_rect(context_.safe_area());
    out.box(r, {76, 200, 120, 255}, r.height * 0.4f);
    out.text(r, context_.strings().word("rating.rate"), r.height * 0.45f, {255, 255, 255, 255});
    Rect c = close_rect(context_.safe_area());
    out.box(c, {170, 170, 190, 255}, c.height * 0.4f);
    out.text(c, context_.strings().word("rating.not_now"), c.height * 0.4f, {255, 255, 255, 255});
}

}  // namespace pr
