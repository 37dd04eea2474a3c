#pragma once

// The words a child sees and hears that come with the pack: the pictures'
// names in every shipped language and the recordings of them
// (lang/index.json and lang/LL/names.json, written by tools/packer), and
// the interface words (strings/, see strings.hpp).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/draw_list.hpp"
#include "platform/text/strings.hpp"

namespace pr {

namespace ui {
class Text;
}

struct LanguageInfo {
    std::string code;  // as the pack spells it: "fr", "pt_BR", "sr@latin"
    std::string name;  // in the language itself: "Français"
    std::string names_file;
    std::string font;    // a face for what Comic Neue lacks; "" when none is needed
    std::string script;  // ISO 15924 ("Arab"), for shaping; "" for Latin
    bool right_to_left = false;
};

class Words {
  public:
    // Reads the pack's list of languages; a pack without one (or with one
    // that cannot be read) has English alone.
    void load(const std::string& asset_root);

    const std::vector<LanguageInfo>& languages() const { return languages_; }
    std::vector<std::string> codes() const;
    const LanguageInfo* find(const std::string& code) const;

    // Switches to code, reading its names table and its interface words now; false (and nothing
    // changed) when the pack has no such language or its table cannot be read.
    bool set_language(const std::string& code);
    const std::string& language() const { return code_; }
    // A grown-up's choice: switched to, then handed to `keep` (which the
    // front end sets to keep it for the next run).
    bool choose(const std::string& code);
    std::function<void(const std::string&)> keep;
    const LanguageInfo* current() const { return find(code_); }

    // The picture's name in the current language, or null.
    const std::string* name(const std::string& picture) const;
    // Its recording (a pack path naming the language), or null: a language
    // without one speaks nothing for it.
    const std::string* voice(const std::string& picture) const;
    // The picture a pack image shows ("images/cards/set1/01.png" -> "cow"),
    // or null.
    const std::string* picture_of(const std::string& image) const;
    // The faces of every language that has one, the current one's first.
    void faces(std::vector<TextFace>& out) const;
    // The same into a frame's list, passed over when the list holds them
    // already (the frame before was drawn into it).
    void faces(DrawList& list) const;
    // The interface word id in the current language (English where it has
    // none; the id itself where English has none either).
    const std::string& word(const std::string& id) const { return strings_.word(id); }
    std::string word(const std::string& id, const std::string& value) const {
        return strings_.word(id, value);
    }
    const Strings& strings() const { return strings_; }
    // Sets a caption to the word id: the caption keeps the English word as
    // its text (what the games compare), and shows the chosen language's.
    void caption(ui::Text& t, const std::string& id) const;
    // Every name of the current language, by picture.
    const std::map<std::string, std::string>& names() const { return names_; }

  private:
    std::string root_;  // the pack folder (no <filesystem> here: it drags std::quoted into
                        // every unqualified call the engine's users make)
    std::vector<LanguageInfo> languages_;
    std::map<std::string, std::string> pictures_;
    std::string code_ = "en";
    std::map<std::string, std::string> names_;
    std::map<std::string, std::string> voices_;
    Strings strings_;
    // What faces() hands out, made again whenever the languages or the
    // current one change (a frame asks for it every time it is drawn).
    std::vector<TextFace> faces_;
    Revision faces_revision_;  // renewed with faces_
    void make_faces();
};

}  // namespace pr
