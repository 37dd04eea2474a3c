/*
 * Prints each action as one line and counts the errors, with quit written bare because it has no
 * text.
 */
#include "platform/backend/headless/headless_host.hpp"

namespace pr {

void HeadlessHost::emit(std::string_view kind, std::string_view text) {
    if (kind == "error") ++errors_;
    if (kind == "quit") {
        out_ << "quit\n";
    } else {
        out_ << kind << ": " << text << '\n';
    }
    out_.flush();
}

void HeadlessHost::quit() {
    quit_ = true;
    emit("quit", "");
}

}  // namespace pr
