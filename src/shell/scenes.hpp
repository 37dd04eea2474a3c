#pragma once

#include <array>
#include <string>
#include <vector>

namespace pr::shell {

// The app's scenes by number; the engine opens scene 0 at launch.
struct SceneEntry {
    int number;
    const char* file;  // relative to the asset root
};

inline constexpr std::array<SceneEntry, 7> kScenes{{
    {0, "scenes/splash.json"},
    {1, "scenes/menu.json"},
    {2, "scenes/sounds.json"},
    {3, "scenes/memory.json"},
    {4, "scenes/puzzle_easy.json"},
    {5, "scenes/puzzle_hard.json"},
    {6, "scenes/puzzle_very_hard.json"},
}};

inline constexpr int kSplashScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kSoundScene = 2;
inline constexpr int kMemoryScene = 3;
inline constexpr int kEasyScene = 4;
inline constexpr int kHardScene = 5;
inline constexpr int kVeryHardScene = 6;

inline std::vector<std::string> scene_files() {
    std::vector<std::string> files;
    for (const auto& s : kScenes) files.emplace_back(s.file);
    return files;
}

}  // namespace pr::shell
