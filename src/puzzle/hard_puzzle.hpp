/*
 * Fixes the sliding puzzle at one size by handing N to the base class, and overrides its two cell5
 * hooks.
 */
#pragma once

#include "platform/scene/registry.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "shell/scenes.hpp"

namespace pr {

// The Hard level: 4 by 4.
class hard_puzzle : public sliding_puzzle {
  public:
    // A SlidingBoard this size has cells 0 to 15.
    static constexpr int N = 4;
    static constexpr int scene = shell::kHardScene;

    explicit hard_puzzle(const ControllerContext& ctx) : sliding_puzzle(ctx, N) {}

  protected:
    void cell5_before() override;
    void cell5_after() override;
};

void register_hard_puzzle(scene::Registry& registry);

}  // namespace pr
