/*
 * Reads the pack's language index, then one language's tables of names and recordings at a time,
 * and answers lookups from them. load fills the language list and keeps the pack root;
 * set_language searches that list and opens a file under that root, so load has to come first.
 * Both rebuild the face list through make_faces, which renews its revision, and a draw list copies
 * the faces only when its own revision differs.
 */
#include "platform/text/words.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/asset_file.hpp"
#include "platform/json_reader.hpp"
#include "platform/ui/text.hpp"

namespace pr {

namespace {

std::map<std::string, std::string> string_table(const json::Value& v) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : v.members()) out.emplace(key, value.string());
    return out;
}

}  // namespace

void Words::load(const std::string& asset_root) {
    root_ = asset_root;
    languages_.clear();
    pictures_.clear();
    faces_.clear();
    // Renewed here as well as in make_faces, because the return for a missing index never gets
    // that far and a draw list would keep the old faces.
    faces_revision_.renew();
    const std::filesystem::path file = std::filesystem::path(asset_root) / "lang" / "index.json";
    std::error_code ec;
    // A pack without an index is no error, so nothing is printed. The error_code form keeps exists
    // from throwing, which matters outside the try.
    if (!std::filesystem::exists(file, ec)) return;
    try {
        const nlohmann::json doc = json::parse(read_regular_file(file, kMaxSceneFileBytes));
        const json::Value root(doc);
        for (const json::Value& l : root["languages"].items()) {
            LanguageInfo info;
            info.code = l["code"].string();
            info.name = l["name"].string();
            info.names_file = l["names"].string();
            if (l.has("font")) info.font = l["font"].string();
            if (l.has("script")) info.script = l["script"].string();
            info.right_to_left = l.has("direction") && l["direction"].string() == "rtl";
            languages_.push_back(std::move(info));
        }
        if (root.has("pictures")) pictures_ = string_table(root["pictures"]);
    } catch (const std::exception& e) {
        // Through stdio, not a stream: the browser build carries no streams.
        std::fprintf(stderr, "playroom: %s: %s; names are shown in English\n",
                     file.string().c_str(), e.what());
        // A throw can come halfway through the list; dropping what was read leaves the same state
        // as a pack without an index.
        languages_.clear();
        pictures_.clear();
    }
    make_faces();
}

void Words::faces(std::vector<TextFace>& out) const {
    // Assigned over what `out` holds: a frame's list is the last one's, so the
    // same faces cost no allocation.
    out = faces_;
}

void Words::faces(DrawList& list) const {
    if (list.faces_revision == faces_revision_.value()) return;
    faces(list.faces);
    list.faces_revision = faces_revision_.value();
}

// current() points into languages_, so comparing addresses below skips exactly the entry already
// put first. With fonts A, B and C and B's language current, the order is B, A, C.
void Words::make_faces() {
    faces_revision_.renew();
    faces_.clear();
    const LanguageInfo* now = current();
    if (now != nullptr && !now->font.empty()) {
        faces_.push_back({now->font, now->script, now->right_to_left});
    }
    for (const LanguageInfo& l : languages_) {
        if (&l != now && !l.font.empty()) faces_.push_back({l.font, l.script, l.right_to_left});
    }
}

const std::string* Words::picture_of(const std::string& image) const {
    auto it = pictures_.find(image);
    return it == pictures_.end() ? nullptr : &it->second;
}

std::vector<std::string> Words::codes() const {
    std::vector<std::string> out;
    for (const LanguageInfo& l : languages_) out.push_back(l.code);
    return out;
}

// The pointer is into languages_ and is good only until load fills that list again.
const LanguageInfo* Words::find(const std::string& code) const {
    auto it = std::find_if(languages_.begin(), languages_.end(),
                           [&](const LanguageInfo& l) { return l.code == code; });
    return it == languages_.end() ? nullptr : &*it;
}

bool Words::set_language(const std::string& code) {
    const LanguageInfo* info = find(code);
    if (info == nullptr) return false;
    try {
        const nlohmann::json doc = json::parse(
            read_regular_file(std::filesystem::path(root_) / info->names_file, kMaxSceneFileBytes));
        const json::Value table(doc);
        // Both tables are built as locals first: if reading either throws, the names and voices of
        // the language before stay in place.
        auto names = string_table(table["names"]);
        auto voices = string_table(table["voices"]);
        names_ = std::move(names);
        voices_ = std::move(voices);
        // Set before make_faces, which finds the current language by this code.
        code_ = code;
        make_faces();
        strings_.load_translation(root_, code);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "playroom: %s: %s\n",
                     (std::filesystem::path(root_) / info->names_file).string().c_str(), e.what());
        return false;
    }
}

void Words::caption(ui::Text& t, const std::string& id) const {
    t.set_string(id, Strings::english(id));
}

bool Words::choose(const std::string& code) {
    if (!set_language(code)) return false;
    // Calling an empty std::function would throw, so an unset keep is passed over.
    if (keep) keep(code);
    return true;
}

const std::string* Words::name(const std::string& picture) const {
    auto it = names_.find(picture);
    return it == names_.end() ? nullptr : &it->second;
}

const std::string* Words::voice(const std::string& picture) const {
    auto it = voices_.find(picture);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace pr
