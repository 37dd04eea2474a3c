// Scene files as the loader meets them: any bytes, built with the app's real
// classes against the real asset pack, then run for a few frames so that the
// controllers also meet whatever fields the file gave them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_app.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/line_host.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pr::reset_selection();
    pr::fuzz::FuzzedScene loader(std::string(reinterpret_cast<const char*>(data), size));
    pr::LineHost host(pr::fuzz::null_stream());
    pr::Engine engine(host, loader, 1);
    pr::FrameInput in;
    engine.step(in);
    in.pointer = {540, 960};
    in.pointer_pressed = true;
    engine.step(in);
    in.pointer_pressed = false;
    in.pointer_released = true;
    engine.step(in);
    pr::DrawList frame;
    engine.draw(frame);
    return 0;
}
