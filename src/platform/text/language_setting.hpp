#pragma once

// The language a grown-up chose in the app, kept between runs in the
// user's config folder: playroom/settings.json under $XDG_CONFIG_HOME, or
// under ~/.config when that is not set (or not an absolute path).

#include <functional>
#include <string>

namespace pr {

// The settings file; "" when neither XDG_CONFIG_HOME nor HOME says where.
std::string settings_file(const std::function<const char*(const char*)>& env);

// The language kept there; "" when there is none, or the file cannot be
// read or is not what this app writes (a damaged file means "no choice").
std::string read_kept_language(const std::string& file);

// Keeps code in file: written whole beside it, then renamed over it, so
// that a run stopped midway leaves the old file or the new, never half of
// one. False, and the file as it was, when that cannot be done.
bool keep_language(const std::string& file, const std::string& code);

}  // namespace pr
