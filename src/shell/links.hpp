#pragma once

#include <array>
#include <string_view>

// Every address the app may open, kept together: the developer pages, the
// store pages of our other apps, our own store page for the rating prompt
// and the page our house advert points to. Each is a store page naming its entry by the `id`
// parameter.
namespace pr::shell::links {

inline constexpr std::string_view kDeveloperAndroid =
    "https://play.google.com/store/apps/developer?id=Playroom+Kids+Studio";
inline constexpr std::string_view kDeveloperIos =
    "https://apps.apple.com/us/developer/playroom-kids-studio?id=1650000000";

inline constexpr std::string_view kThisApp =
    "https://play.google.com/store/apps/details?id=com.playroom.kids.playroom";

// What a tap on our house advert opens: the colouring app, entry 1 below.
inline constexpr std::string_view kHouseAdvert =
    "https://play.google.com/store/apps/details?id=com.playroom.kids.colouring";

// Entry k of the app link table is kApps[k - 1].
inline constexpr std::array<std::string_view, 28> kApps{
    "https://play.google.com/store/apps/details?id=com.playroom.kids.colouring",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.abc",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.numbers",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.shapes",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.piano",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.drums",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.farm",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.zoo",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.cars",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.trains",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.dinos",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.ocean",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.space",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.bugs",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.birds",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.pets",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.bakery",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.dressup",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.bathtime",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.bedtime",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.weather",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.garden",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.songs",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.drawing",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.stickers",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.tidyup",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.builder",
    "https://play.google.com/store/apps/details?id=com.playroom.kids.counting",
};

}  // namespace pr::shell::links
