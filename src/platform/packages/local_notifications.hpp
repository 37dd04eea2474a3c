#pragma once

#include <string>
#include <vector>

#include "platform/packages/notifications.hpp"

namespace pr {

class PackageContext;

// Local notifications kept in the process: one that comes due while the app
// runs is handed to the host, which shows it on the desktop.
class LocalNotifications : public Notifications {
  public:
    explicit LocalNotifications(PackageContext& context) : context_(context) {}

    void initialize() override;
    void send_after(double delay_seconds, const std::string& title, const std::string& text,
                    const std::string& small_icon, const std::string& large_icon,
                    const std::string& custom_data) override;
    void advance(double seconds, double /*real_seconds*/) override { advance(seconds); }
    void advance(double seconds);

    struct Pending {
        double due_in;
        std::string title;
        std::string text;
    };
    const std::vector<Pending>& pending() const { return pending_; }

  private:
    PackageContext& context_;
    std::vector<Pending> pending_;
};

}  // namespace pr
