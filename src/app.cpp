#include "app.hpp"

#include <cstdlib>

#include "classes.hpp"
#include "platform/packages/house_ads.hpp"
#include "platform/packages/rating_popup.hpp"
#include "shell/links.hpp"
#include "shell/scenes.hpp"

#ifndef PLAYROOM_PACK_DIR
#define PLAYROOM_PACK_DIR "pack"
#endif

namespace pr {

namespace {
scene::Registry make_registry() {
    scene::Registry r;
    register_classes(r);
    return r;
}
}  // namespace

App::App(std::filesystem::path asset_root)
    : registry_(make_registry()), loader_(std::move(asset_root), shell::scene_files(), registry_) {}

std::unique_ptr<Engine> App::make_engine(Host& host, std::uint64_t seed) {
    auto engine = std::make_unique<Engine>(host, loader_, seed);
    if (auto* rating = dynamic_cast<RatingPopup*>(&engine->rating())) {
        rating->store_address = shell::links::kThisApp;
    }
    if (auto* ads = dynamic_cast<HouseAds*>(&engine->ads())) {
        ads->advert_address = shell::links::kHouseAdvert;
    }
    return engine;
}

std::filesystem::path default_asset_root(const char* argv0) {
    if (const char* env = std::getenv("PLAYROOM_ASSETS"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    std::filesystem::path beside = std::filesystem::path(argv0).parent_path() / "pack";
    if (std::filesystem::is_directory(beside / "scenes", ec)) return beside;
    return PLAYROOM_PACK_DIR;
}

}  // namespace pr
