#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/packages/advertising.hpp"
#include "platform/packages/grown_up_gate.hpp"
#include "platform/packages/notifications.hpp"
#include "platform/packages/package_context.hpp"
#include "platform/packages/package_settings.hpp"
#include "platform/packages/rating_prompt.hpp"

namespace pr {

// The packages an engine holds, each built on the context it is given.
struct Packages {
    std::unique_ptr<Advertising> ads;
    std::unique_ptr<RatingPrompt> rating;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<GrownUpGate> gate;
};

// Builds an engine's packages on its context; `seed` is the engine's.
using PackageMaker = std::function<Packages(PackageContext& context, std::uint64_t seed)>;

// The app's own in-process packages (house adverts, rating popup, local
// notifications, grown-up gate), set up from settings.
PackageMaker house_packages(PackageSettings settings = {});

}  // namespace pr
