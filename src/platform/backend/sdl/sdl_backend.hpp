#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/draw_list.hpp"
#include "platform/engine.hpp"

namespace pr {

struct WindowOptions {
    int width = 540;
    int height = 960;
    // Device pixels per GUI pixel; 0: the window system's own scale (drawn
    // pixels per window unit), which is 1 on an ordinary display.
    float gui_scale = 0;
};

// Makes the engine the window plays, once the window's host exists.
using EngineFactory = std::function<std::unique_ptr<Engine>(Host& host)>;

// Pictures are large buffers, made and let go as scenes change. glibc raises
// its threshold for giving memory straight back to the system to the size of
// each large block freed, after which pictures come from the heap and what
// they held stays with the process. Fixed at 128 KiB, every picture let go
// is given back. Called once, before the first picture is loaded.
void give_freed_pictures_back();

// Plays the app in a desktop window until it quits; returns the exit code.
int run_window(const EngineFactory& make_engine, const std::filesystem::path& asset_root,
               const WindowOptions& options);

// Draws a frame with SDL's software renderer into a PNG file, with no
// display needed. False (with the file still written) when a picture in it
// could not be drawn.
bool write_screenshot(const DrawList& frame, const std::filesystem::path& asset_root,
                      const std::string& file, std::string& error);

}  // namespace pr
