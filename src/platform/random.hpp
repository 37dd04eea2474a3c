#pragma once

#include <cstdint>
#include <stdexcept>

namespace pr {

// Our own generator (PCG32), so that a seed replays the same game on every
// platform and standard library.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }

    std::uint32_t next() {
        std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kIncrement;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // Uniform in [min, max), max excluded; min when the range is empty.
    int range(int min, int max) {
        if (max <= min) return min;
        auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        // Rejection keeps every value equally likely.
        std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
        std::uint32_t r = next();
        while (r < limit) r = next();
        return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
    }

  private:
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    std::uint64_t state_ = 0;
};

}  // namespace pr
