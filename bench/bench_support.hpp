#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "platform/host.hpp"

namespace bench {

// A host that prints nothing and only counts the lines the app sends, so that
// a benchmark can tell a fault or a missed tap from a fast frame.
class CountingHost : public pr::NullHost {
  public:
    using NullHost::NullHost;

    void emit(std::string_view kind, std::string_view) override {
        errors += kind == "error" ? 1 : 0;
        logs += kind == "log" ? 1 : 0;
    }

    int errors = 0;
    long long logs = 0;
};

// The process's peak resident memory so far, in KiB.
inline long peak_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

}  // namespace bench
