// The app in a browser: the page has laid the pack out under /pack (its
// scene files in full, its pictures and sounds as names the page fetches).
#include <emscripten.h>

#include <chrono>
#include <cstdint>

#include "app.hpp"
#include "platform/backend/web/web_backend.hpp"

int main() {
    static pr::App app("/pack");
    pr::web::run_web([](pr::Host& host) {
        // A new game each time the app starts, as on the desktop.
        auto seed =
            static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        return app.make_engine(host, seed, false);
    });
    return 0;
}
