// A toddler at the grown-up gate: a seeded monkey taps uniformly over the
// whole screen (the gate's keys included) from the frame after the gate came
// up, one tap every two frames, until the gate closes, and does that for
// many openings. Prints how many openings let the address out. Run by hand:
//   build/bench/gate_monkey [OPENINGS] [SEED] [WxH]

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>

#include "platform/engine.hpp"
#include "platform/host.hpp"
#include "platform/random.hpp"

namespace {

class EmptyScenes : public pr::SceneLoader {
  public:
    void build(pr::Engine&, int, std::vector<std::unique_ptr<pr::GameObject>>&,
               pr::SceneInfo&) override {}
};

class CountingHost : public pr::NullHost {
  public:
    void emit(std::string_view kind, std::string_view text) override {
        if (kind != "gate") return;
        if (text == "wrong answer") ++wrong;
        if (text == "closed") ++closed;
    }
    void open_url(const std::string&) override { ++opened; }

    long long opened = 0;
    long long wrong = 0;
    long long closed = 0;
};

}  // namespace

int main(int argc, char** argv) {
    long long openings = argc > 1 ? std::stoll(argv[1]) : 1'000'000;
    std::uint64_t seed = argc > 2 ? std::stoull(argv[2]) : 1;
    int w = 1080;
    int h = 1920;
    if (argc > 3) {
        std::string size = argv[3];
        w = std::stoi(size.substr(0, size.find('x')));
        h = std::stoi(size.substr(size.find('x') + 1));
    }
    CountingHost host;
    EmptyScenes scenes;
    pr::Engine engine(host, scenes, seed);
    pr::Random monkey(seed * 7919 + 13);
    pr::FrameInput idle;
    idle.width = w;
    idle.height = h;
    engine.step(idle);

    auto start = std::chrono::steady_clock::now();
    long long taps = 0;
    for (long long n = 0; n < openings; ++n) {
        engine.open_url("https://example.org/store?id=app");
        while (engine.gate().open()) {
            pr::FrameInput press = idle;
            press.pointer = {static_cast<float>(monkey.range(0, w * 16)) / 16.0f,
                             static_cast<float>(monkey.range(0, h * 16)) / 16.0f};
            press.pointer_pressed = true;
            engine.step(press);
            pr::FrameInput release = press;
            release.pointer_pressed = false;
            release.pointer_released = true;
            engine.step(release);
            ++taps;
        }
        // The toddler comes back later: the half minute after a wrong answer
        // passes (the gate counts it as game time).
        if (engine.gate().locked()) {
            pr::FrameInput later = idle;
            later.dt = pr::GrownUpGate::kLockSeconds + 1;
            engine.step(later);
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "gate openings: " << openings << " at " << w << "x" << h << ", seed " << seed
              << "\n"
              << "passed: " << host.opened;
    if (host.opened > 0) std::cout << " (1 in " << openings / host.opened << ")";
    std::cout << "\n"
              << "wrong answers: " << host.wrong << ", closed: " << host.closed << "\n"
              << "taps: " << taps << " (" << static_cast<double>(taps) / openings
              << " an opening), " << seconds << " s\n";
    return 0;
}
