#include "platform/packages/house_ads.hpp"
#include "platform/packages/local_notifications.hpp"
#include "platform/packages/packages.hpp"
#include "platform/packages/rating_popup.hpp"

namespace pr {

PackageMaker house_packages(PackageSettings settings) {
    return [settings = std::move(settings)](PackageContext& context, std::uint64_t seed) {
        Packages p;
        p.ads = std::make_unique<HouseAds>(context, settings);
        p.rating = std::make_unique<RatingPopup>(context, settings);
        p.notifications = std::make_unique<LocalNotifications>(context);
        // A source of its own, so that the gate's numbers do not follow the game's.
        p.gate = std::make_unique<GrownUpGate>(context, seed ^ 0x9e3779b97f4a7c15ULL);
        return p;
    };
}

}  // namespace pr
