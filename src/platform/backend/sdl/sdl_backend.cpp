#include "platform/backend/sdl/sdl_backend.hpp"

#include <iostream>

namespace pr {

int run_window(App&, const WindowOptions&) {
    std::cerr << "playroom: the desktop window is not available in this build yet\n";
    return 1;
}

bool write_screenshot(const DrawList&, const std::filesystem::path&, const std::string&,
                      std::string& error) {
    error = "not available in this build yet";
    return false;
}

}  // namespace pr
