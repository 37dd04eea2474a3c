#include "platform/packages/local_notifications.hpp"

#include <cmath>

#include "platform/packages/package_context.hpp"

namespace pr {

// A reminder still pending is for someone who had left; whoever starts the
// package again is back, so it goes.
void LocalNotifications::initialize() {
    pending_.clear();
    context_.host().emit("notify", "initialize");
}

void LocalNotifications::send_after(double delay_seconds, const std::string& title,
                                    const std::string& text, const std::string& /*small_icon*/,
                                    const std::string& /*large_icon*/,
                                    const std::string& /*custom_data*/) {
    if (!std::isfinite(delay_seconds) || delay_seconds < 0) delay_seconds = 0;
    // The same reminder sent again moves the pending one instead of piling up.
    std::erase_if(pending_, [&](const Pending& p) { return p.title == title && p.text == text; });
    pending_.push_back({delay_seconds, title, text});
    context_.host().emit("notify", "send after " +
                                       std::to_string(static_cast<long long>(delay_seconds)) +
                                       "s title=\"" + title + "\" text=\"" + text + "\"");
}

void LocalNotifications::advance(double seconds) {
    for (auto& p : pending_) p.due_in -= seconds;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due_in <= 0) {
            context_.host().emit("notify",
                                 "shown title=\"" + it->title + "\" text=\"" + it->text + "\"");
            context_.host().show_notification(it->title, it->text);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pr
