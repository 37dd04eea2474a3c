/*
 * Finds, reads and rewrites the small JSON settings file that holds the chosen language. Reading
 * treats a missing, damaged or unexpected file as no choice, so a caller needs no error handling
 * for those. Writing merges the language into what the file already holds and swaps the result in
 * by renaming.
 */
#include "platform/text/language_setting.hpp"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/asset_file.hpp"

namespace pr {

namespace {
namespace fs = std::filesystem;
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
}  // namespace

std::string settings_file(const std::function<const char*(const char*)>& env) {
    fs::path dir;
    if (const char* xdg = env("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        dir = xdg;
    } else if (const char* home = env("HOME"); home != nullptr && home[0] == '/') {
        dir = fs::path(home) / ".config";
    } else {
        return "";
    }
    return (dir / "playroom" / "settings.json").string();
}

std::string read_kept_language(const std::string& file) {
    if (file.empty()) return "";
    std::error_code ec;
    if (!fs::exists(file, ec)) return "";
    try {
        const auto doc = nlohmann::json::parse(read_regular_file(file, kMaxSettingsBytes));
        // On a document that is not an object, find returns end(), so such a file also ends as "no
        // choice".
        const auto it = doc.find("language");
        if (it == doc.end() || !it->is_string()) return "";
        const std::string code = it->get<std::string>();
        // Codes are short and plain ("pt_BR", "sr@latin"); anything else was
        // not written by us.
        if (code.empty() || code.size() > 16) return "";
        // A hyphen is refused as well: "pt-BR" reads as no choice, "pt_BR" is accepted.
        for (char c : code) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '@') return "";
        }
        return code;
    } catch (const std::exception&) {
        return "";
    }
}

bool keep_language(const std::string& file, const std::string& code) {
    if (file.empty()) return false;
    std::error_code ec;
    const fs::path target(file);
    nlohmann::json doc = nlohmann::json::object();
    // Other keys a later version may keep there stay as they are.
    if (fs::exists(target, ec)) {
        // If the old file does not parse or is not an object, doc stays an empty object and the
        // damaged file is replaced.
        try {
            auto old = nlohmann::json::parse(read_regular_file(target, kMaxSettingsBytes));
            if (old.is_object()) doc = std::move(old);
        } catch (const std::exception&) {
        }
    }
    doc["language"] = code;
    // An error here is not tested: without the folder the stream below fails to open, and that
    // returns false.
    fs::create_directories(target.parent_path(), ec);
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. The process id keeps two running copies from writing to the same one.
    const fs::path temp =
        target.parent_path() / (".settings.json." + std::to_string(::getpid()) + ".tmp");
    {
        // The inner block closes the stream before the rename, and the flush brings write errors
        // out in time for the test.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace pr
