// Driver scripts as a tester might type them: every line of the input goes to
// ScriptDriver::run_line on the real app over the real scenes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_app.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/line_host.hpp"

namespace {

// Long runs of frames are valid scripts but only slow the search down: the
// driver's own bounds are tested elsewhere, so a line asking for more than
// the input's frame budget is skipped. Twenty seconds of game time reach
// every screen; the 30-second interstitial pacing is left to the soak.
constexpr double kFrameBudget = 1200;

// The frames a `frames` or `wait` line asks for, or 0 for any other line.
double frames_asked(const std::string& line) {
    std::istringstream words(line);
    std::string cmd;
    std::string arg;
    if (!(words >> cmd >> arg)) return 0;
    if (cmd == "frames") return std::strtod(arg.c_str(), nullptr);
    if (cmd == "wait") return std::strtod(arg.c_str(), nullptr) * 60.0;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pr::reset_selection();
    pr::LineHost host(pr::fuzz::null_stream());
    auto engine = pr::fuzz::app().make_engine(host, 1);
    pr::ScriptDriver driver(*engine, host, pr::fuzz::null_stream(), 1080, 1920);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    double budget = kFrameBudget;
    for (std::string line; std::getline(in, line);) {
        double asked = frames_asked(line);
        // Written to catch NaN as well as too many.
        if (!(asked <= budget)) continue;
        budget -= asked > 0 ? asked : 0;
        if (!driver.run_line(line)) break;
    }
    return 0;
}
