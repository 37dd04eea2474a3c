#pragma once

#include <functional>
#include <string>

#include "platform/packages/overlay.hpp"

namespace pr {

enum class BannerPosition { bottom, top };
enum class BannerType { smart, banner };

class Advertising : public Overlay {
  public:
    virtual void initialize() = 0;
    virtual void show_banner(BannerPosition position, BannerType type) = 0;
    virtual void show_interstitial(std::function<void()> on_closed) = 0;
    // The on-screen debug writer: one line of the package's debug log.
    virtual void screen_write(const std::string& text) = 0;
};

}  // namespace pr
