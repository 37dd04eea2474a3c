/*
 * Paces interstitials with a clock that frame time fills and the advert's close callback empties.
 * A request made on a full clock shows the advert; an earlier one writes the seconds left.
 * Instance makes the object on first use and keeps it across scene loads.
 */
#include "ads/ShowInterstitialWithDelay.hpp"

#include <cstdio>

#include "platform/engine.hpp"

namespace pr {

ShowInterstitialWithDelay* ShowInterstitialWithDelay::instance = nullptr;

ShowInterstitialWithDelay::ShowInterstitialWithDelay(const ControllerContext& ctx)
    : Controller(ctx) {
    engine().log("AWAKE");
    // Starts full, so the first request need not wait.
    currentTime = waitTimeInSeconds;
}

// A destroyed object counts as none: the next Instance makes a new one
// rather than handing out a dangling pointer.
ShowInterstitialWithDelay::~ShowInterstitialWithDelay() {
    if (instance == this) instance = nullptr;
}

ShowInterstitialWithDelay* ShowInterstitialWithDelay::Instance(Engine& engine) {
    // An object belonging to another engine is not reused: a new one is made and takes its place.
    if (instance != nullptr && &instance->engine() == &engine) return instance;
    GameObject& object = engine.create_object("DelayInterstitial");
    engine.dont_destroy_on_load(object);
    auto* made =
        engine.add_controller<ShowInterstitialWithDelay>(object, "ShowInterstitialWithDelay");
    if (made != nullptr) instance = made;
    return made;
}

void ShowInterstitialWithDelay::update() {
    if (currentTime < waitTimeInSeconds) currentTime += engine().delta_time();
}

void ShowInterstitialWithDelay::ShowInterstitial() {
    Advertising& ads = engine().ads();
    if (currentTime >= waitTimeInSeconds) {
        ads.screen_write("ShowInterstitial");
        // Captured as a weak copy, since reading alive_ through a destroyed object would be the
        // very access it prevents.
        std::weak_ptr<bool> alive = alive_;
        ads.show_interstitial([this, alive] {
            if (!alive.expired()) CompleteMethod();
        });
    } else {
        ads.screen_write(wait_line(waitTimeInSeconds - currentTime));
    }
}

void ShowInterstitialWithDelay::CompleteMethod() {
    engine().ads().screen_write("Reset time");
    currentTime = 0;
}

std::string wait_line(float seconds_left) {
    char buf[32];
    // %G drops trailing zeros: 20 seconds left reads "Wait 20Seconds".
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(seconds_left));
    return std::string("Wait ") + buf + "Seconds";
}

}  // namespace pr
