// Built into the WebAssembly test binary only: the browser front end exists
// only there.
#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include "platform/backend/web/web_host.hpp"

namespace pr::web {
namespace {

TEST(BrowserPlatform, FromTheUserAgentAndTouch) {
    const struct {
        const char* agent;
        int touch_points;
        RuntimePlatform expected;
    } cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/126 Mobile", 5,
         RuntimePlatform::android},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15", 5,
         RuntimePlatform::iphone_player},
        {"Mozilla/5.0 (iPad; CPU OS 16_0 like Mac OS X) AppleWebKit/605.1.15", 5,
         RuntimePlatform::iphone_player},
        // iPadOS asks for desktop pages as a Mac; only its touch screen tells.
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15", 5,
         RuntimePlatform::iphone_player},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15", 0,
         RuntimePlatform::web_player},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 HeadlessChrome/156", 0,
         RuntimePlatform::web_player},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) Gecko/20100101 Firefox/128.0", 10,
         RuntimePlatform::web_player},
        {"", 0, RuntimePlatform::web_player},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform_from_browser(c.agent, c.touch_points), c.expected)
            << c.agent << " with " << c.touch_points << " touch points";
    }
}

}  // namespace
}  // namespace pr::web
#endif
