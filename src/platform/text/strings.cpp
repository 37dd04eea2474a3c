/*
 * Looks up interface words by id, first in the chosen language, then in the built-in English
 * table, and last falls back to the id itself. load_translation replaces the chosen words and
 * renews the revision, which is how a KeptWord held by a caller learns that its pointer is out of
 * date. English has no table of its own in chosen_: an empty chosen_ means English.
 */
#include "platform/text/strings.hpp"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "platform/asset_file.hpp"
#include "platform/json_reader.hpp"

namespace pr {

namespace {

std::map<std::string, std::string> parse_strings(const std::string& text) {
    const nlohmann::json doc = json::parse(text);
    const json::Value root(doc);
    std::map<std::string, std::string> out;
    for (const auto& [id, word] : root.members()) out.emplace(id, word.string());
    return out;
}

// Looked up by hash: every caption of a frame is looked up as it is drawn.
const std::unordered_map<std::string, std::string>& english_table() {
    // Checked by the tests; a fault here is a build that must not ship.
    static const std::unordered_map<std::string, std::string> table = [] {
        auto words = parse_strings(english_strings_json());
        return std::unordered_map<std::string, std::string>(words.begin(), words.end());
    }();
    return table;
}

}  // namespace

std::string strings_file(const std::string& asset_root, const std::string& code) {
    return (std::filesystem::path(asset_root) / "strings" / (code + ".json")).string();
}

// Errors are thrown again with the file's name in front, since the parser's message alone does not
// tell which file is at fault.
std::map<std::string, std::string> read_strings(const std::string& file) {
    try {
        return parse_strings(read_regular_file(file, kMaxSceneFileBytes));
    } catch (const std::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

// The revision is renewed before anything can return, because clearing chosen_ destroys the
// strings that kept pointers may refer to.
void Strings::load_translation(const std::string& asset_root, const std::string& code) {
    revision_.renew();
    chosen_.clear();
    if (code == "en") return;
    const std::string file = strings_file(asset_root, code);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    try {
        // The words are read in full before chosen_ is assigned, so a bad file leaves it empty
        // rather than half filled.
        const auto words = read_strings(file);
        chosen_ = {words.begin(), words.end()};
    } catch (const std::exception& e) {
        // Through stdio, not a stream: the browser build carries no streams.
        std::fprintf(stderr, "playroom: %s; its words are shown in English\n", e.what());
    }
}

// The pointer leads into one of the tables; one into chosen_ holds only until the next
// load_translation.
const std::string* Strings::find(const std::string& id) const {
    if (auto it = chosen_.find(id); it != chosen_.end()) return &it->second;
    const auto& table = english_table();
    auto it = table.find(id);
    return it != table.end() ? &it->second : nullptr;
}

// An unknown id comes back as a reference to the argument itself, so the caller's string must
// outlive the result.
const std::string& Strings::word(const std::string& id) const {
    const std::string* found = find(id);
    return found != nullptr ? *found : id;
}

// A failed lookup is kept too, as null, so an unknown id is not searched for on every frame. Only
// the revision is compared, not the id, so one KeptWord must serve a single id.
const std::string& Strings::word(const std::string& id, KeptWord& kept) const {
    if (kept.revision != revision_.value()) kept = {find(id), revision_.value()};
    return kept.word != nullptr ? *kept.word : id;
}

// Only the first "{}" is replaced: "Level {}" with "3" gives "Level 3". A word without one is
// returned unchanged and the value is dropped.
std::string Strings::word(const std::string& id, const std::string& value) const {
    std::string out = word(id);
    if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

const std::string& Strings::english(const std::string& id) {
    const auto& table = english_table();
    auto it = table.find(id);
    return it != table.end() ? it->second : id;
}

// English is the measure: an id found only in a translation does not count.
bool Strings::has(const std::string& id) {
    return english_table().count(id) != 0;
}

}  // namespace pr
