/*
 * Fixes the sliding puzzle at one size by handing N to the base class, and overrides its two cell5
 * hooks.
 */
#pragma once

#include "platform/scene/registry.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "shell/scenes.hpp"

namespace pr {

// The Very hard level: 5 by 5.
class Very_hard_puzzle : public sliding_puzzle {
  public:
    // A SlidingBoard this size has cells 0 to 24.
    static constexpr int N = 5;
    static constexpr int scene = shell::kVeryHardScene;

    explicit Very_hard_puzzle(const ControllerContext& ctx) : sliding_puzzle(ctx, N) {}

  protected:
    void cell5_before() override;
    void cell5_after() override;
};

void register_Very_hard_puzzle(scene::Registry& registry);

}  // namespace pr
