/*
 * Turns locale settings into one of the language codes that are available.
 * desktop_language_preferences gathers raw locale strings in order of preference,
 * language_candidates spells each one as codes from most to least exact, and choose_language takes
 * the first code that is on offer. Order carries the meaning throughout, so the lists are never
 * sorted.
 */
#include "platform/text/language.hpp"

#include <algorithm>
#include <cctype>

namespace pr {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool no_preference(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

// A repeated code keeps its first, most wanted place; empty ones are dropped.
void add(std::vector<std::string>& out, std::string code) {
    if (!code.empty() && std::find(out.begin(), out.end(), code) == out.end()) {
        out.push_back(std::move(code));
    }
}

}  // namespace

// With LANGUAGE "de:fr" and LANG "en_US.UTF-8" the result is "de", "fr", "en_US.UTF-8". Codesets
// are still on; language_candidates strips them.
std::vector<std::string> desktop_language_preferences(
    const std::function<const char*(const char*)>& env) {
    std::vector<std::string> out;
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = env(name);
        // A variable set to nothing counts as unset, so the next one is tried.
        if (v != nullptr && *v != '\0') {
            locale = v;
            break;
        }
    }
    if (const char* list = env("LANGUAGE"); list != nullptr) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            std::string_view item = rest.substr(0, colon);
            if (!no_preference(item)) add(out, std::string(item));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // The first of the three that is set is the locale; C there means no
    // language, not "look further".
    if (!no_preference(locale)) add(out, locale);
    return out;
}

std::vector<std::string> language_candidates(std::string_view preference) {
    // "fr_CA.UTF-8@euro": the codeset goes, the modifier stays.
    std::string modifier;
    // The modifier must come off before the codeset: cutting at the dot first would throw "@euro"
    // away with "UTF-8".
    if (auto at = preference.find('@'); at != std::string_view::npos) {
        modifier = lower(preference.substr(at + 1));
        preference = preference.substr(0, at);
    }
    if (auto dot = preference.find('.'); dot != std::string_view::npos) {
        preference = preference.substr(0, dot);
    }
    std::vector<std::string> parts;
    std::string part;
    for (char c : preference) {
        if (c == '_' || c == '-') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is added even when empty, so parts[0] exists for an empty preference too.
    parts.push_back(part);
    const std::string language = lower(parts[0]);
    if (language.empty() || language.size() > 8) return {};
    for (char c : language) {
        if (c < 'a' || c > 'z') return {};
    }
    std::string region;
    std::string script;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string p = lower(parts[i]);
        // Parts are told apart by length, not position: four letters are a script, two or three a
        // region. The first of each kind counts and other parts are ignored.
        if (p.size() == 4 && script.empty()) {
            script = p;
        } else if ((p.size() == 2 || p.size() == 3) && region.empty()) {
            region = p;
            for (char& c : region)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (script == "latn" && modifier.empty()) modifier = "latin";

    std::vector<std::string> out;
    // A script outranks the region: "zh-Hans-HK" gives "zh_CN", while "zh-HK" gives "zh_TW".
    if (language == "zh") {
        const bool traditional =
            script == "hant" ||
            (script.empty() && (region == "TW" || region == "HK" || region == "MO"));
        add(out, traditional ? "zh_TW" : "zh_CN");
        return out;
    }
    const std::string base = language == "no" ? "nb" : language;
    const std::string mod = modifier.empty() ? "" : "@" + modifier;
    // "sr_RS@latin" gives "sr_RS@latin", "sr@latin", "sr_RS", "sr": the modifier is held on to
    // longer than the region.
    if (!region.empty()) add(out, base + "_" + region + mod);
    if (!mod.empty()) add(out, base + mod);
    if (!region.empty()) add(out, base + "_" + region);
    add(out, base);
    return out;
}

std::string choose_language(const std::vector<std::string>& preferences,
                            const std::vector<std::string>& available) {
    // All spellings of one preference are tried before the next preference: "de_AT" then "fr",
    // with "fr" and "de" available, gives "de".
    for (const std::string& p : preferences) {
        for (const std::string& c : language_candidates(p)) {
            if (std::find(available.begin(), available.end(), c) != available.end()) return c;
        }
    }
    return "en";
}

}  // namespace pr
