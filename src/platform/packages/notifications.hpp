/*
 * An interface for scheduling reminders by a delay in seconds; being an Overlay, an implementation
 * can count that delay down in advance().
 */
#pragma once

#include <string>

#include "platform/packages/overlay.hpp"

namespace pr {

class Notifications : public Overlay {
  public:
    virtual void initialize() = 0;
    virtual void send_after(double delay_seconds, const std::string& title, const std::string& text,
                            const std::string& small_icon, const std::string& large_icon,
                            const std::string& custom_data) = 0;
};

}  // namespace pr
