#include "platform/packages/local_notifications.hpp"

#include <cmath>

#include "platform/engine.hpp"

namespace pr {

void LocalNotifications::initialize() {
    engine_.host().emit("notify", "initialize");
}

void LocalNotifications::send_after(double delay_seconds, const std::string& title,
                                    const std::string& text, const std::string& /*small_icon*/,
                                    const std::string& /*large_icon*/,
                                    const std::string& /*custom_data*/) {
    if (!std::isfinite(delay_seconds) || delay_seconds < 0) delay_seconds = 0;
    pending_.push_back({delay_seconds, title, text});
    engine_.host().emit("notify", "send after " +
                                      std::to_string(static_cast<long long>(delay_seconds)) +
                                      "s title=\"" + title + "\" text=\"" + text + "\"");
}

void LocalNotifications::advance(double seconds) {
    for (auto& p : pending_) p.due_in -= seconds;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due_in <= 0) {
            engine_.host().emit("notify",
                                "shown title=\"" + it->title + "\" text=\"" + it->text + "\"");
            engine_.host().show_notification(it->title, it->text);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pr
