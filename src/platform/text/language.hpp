#pragma once

// Which of the pack's languages a person wants: from the system's locale
// settings (the desktop's environment, a browser's list), each preference
// tried as it is and then as its language alone.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pr {

// The desktop's preferences, most wanted first: LANGUAGE's colon-separated
// list, then the first of LC_ALL, LC_MESSAGES and LANG that is set (C and
// POSIX, wherever they stand, mean "no preference"). `env` reads a variable
// (null when unset).
std::vector<std::string> desktop_language_preferences(
    const std::function<const char*(const char*)>& env);

// A preference (a locale such as "fr_CA.UTF-8", "sr@latin", a browser tag
// such as "de-AT", "zh-Hant-HK") as the pack's codes spell it, most exact
// first: "de_AT", "de"; "sr-Latn" -> "sr@latin"; Chinese by script or
// region -> "zh_TW" or "zh_CN"; "no" -> "nb".
std::vector<std::string> language_candidates(std::string_view preference);

// The first candidate of the first preference that `available` holds;
// "en" when none does.
std::string choose_language(const std::vector<std::string>& preferences,
                            const std::vector<std::string>& available);

}  // namespace pr
