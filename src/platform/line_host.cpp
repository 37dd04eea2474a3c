/*
 * Prints each host action as a line flushed at once, and counts those of kind "error".
 */
#include "platform/line_host.hpp"

namespace pr {

void LineHost::emit(std::string_view kind, std::string_view text) {
    if (kind == "error") ++errors_;
    if (kind == "quit") {
        out_ << "quit\n";
    } else {
        out_ << kind << ": " << text << '\n';
    }
    out_.flush();
}

void LineHost::quit() {
    emit("quit", "");
}

}  // namespace pr
