#pragma once

// The browser front end. Implements, over the seam:
//  - the frame: the page's requestAnimationFrame loop calls one step with
//    the real frame time, clamped as the window clamps it;
//  - input: touch, pen and mouse as one primary pointer, in device pixels;
//    Escape, the browser's back and Android's back gesture as the back key;
//    digits typed; focus from the page's visibility;
//  - drawing: every DrawList command on a canvas at the device-pixel ratio,
//    text laid out by the engine's rules over the canvas's measurements;
//  - a calm loading screen, with taps held back, while a screen's pictures
//    are still on their way;
//  - the services of WebHost (web_host.hpp).
// The page's part is shell.js beside this file.

#include <functional>
#include <memory>

#include "platform/engine.hpp"

namespace pr::web {

using EngineFactory = std::function<std::unique_ptr<Engine>(Host& host)>;

// Starts the app in the page and returns; the page's frame loop runs it
// from then on. Quitting ends the engine; the page's good-bye screen makes a
// new one when it is tapped, as opening the app again would.
void run_web(EngineFactory make_engine);

// Runs f on the app's engine, if one is running (the page's callbacks that
// change it, between frames).
void with_engine(const std::function<void(Engine&)>& f);

}  // namespace pr::web
