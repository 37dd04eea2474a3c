#pragma once

#include <functional>

#include "platform/packages/overlay.hpp"

namespace pr {

class RatingPrompt : public Overlay {
  public:
    // Shows the rate-the-app popup, unless the package declines to.
    virtual void show_popup(std::function<void()> on_closed) = 0;
};

}  // namespace pr
