#pragma once

#include <string>

namespace pr {

// How the app sets up the packages it makes: given to the engine
// when it is made, read by each package as it is built.
struct PackageSettings {
    // The store page the rating popup's "rate" opens. Empty: rate only
    // closes the popup.
    std::string store_address;
    // The store page a tap on the house advert opens (through
    // PackageContext::open_url, so behind the grown-up gate where there is one).
    // Empty: taps on the advert do nothing.
    std::string advert_address;
    // Whether the adverts' debug lines are drawn on screen (they are always
    // printed).
    bool debug_overlay = false;
};

}  // namespace pr
