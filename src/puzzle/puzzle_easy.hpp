/*
 * Fixes the sliding puzzle at one size by handing N to the base class, and overrides its two cell5
 * hooks.
 */
#pragma once

#include "platform/scene/registry.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "shell/scenes.hpp"

namespace pr {

// The Easy level: 3 by 3.
class puzzle_easy : public sliding_puzzle {
  public:
    // A SlidingBoard this size has cells 0 to 8.
    static constexpr int N = 3;
    static constexpr int scene = shell::kEasyScene;

    explicit puzzle_easy(const ControllerContext& ctx) : sliding_puzzle(ctx, N) {}

  protected:
    void cell5_before() override;
    void cell5_after() override;
};

void register_puzzle_easy(scene::Registry& registry);

}  // namespace pr
