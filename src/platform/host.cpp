/*
 * Converts platform values to and from short text names through one shared table, and decides
 * whether a string is a plain http or https address.
 */
#include "platform/host.hpp"

#include <array>
#include <utility>

namespace pr {

namespace {
constexpr std::array<std::pair<RuntimePlatform, const char*>, 7> kPlatforms{{
    {RuntimePlatform::windows_player, "windows"},
    {RuntimePlatform::windows_editor, "windows-editor"},
    {RuntimePlatform::android, "android"},
    {RuntimePlatform::iphone_player, "iphone"},
    {RuntimePlatform::linux_player, "linux"},
    {RuntimePlatform::osx_player, "osx"},
    {RuntimePlatform::web_player, "web"},
}};
}  // namespace

const char* platform_name(RuntimePlatform p) {
    for (const auto& [value, name] : kPlatforms) {
        if (value == p) return name;
    }
    return "unknown";
}

// The match is exact and case-sensitive. An unlisted name, including the "unknown" that
// platform_name falls back to, returns false and leaves out as it was.
bool parse_platform(std::string_view name, RuntimePlatform& out) {
    for (const auto& [value, n] : kPlatforms) {
        if (name == n) {
            out = value;
            return true;
        }
    }
    return false;
}

bool is_web_address(std::string_view url) {
    auto starts = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    // No control characters or spaces: the address goes to another program.
    for (char c : url) {
        // Without the cast, a signed char would make UTF-8 bytes negative and refuse them as
        // controls.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace pr
