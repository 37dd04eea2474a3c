#include "platform/text/strings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/asset_file.hpp"
#include "platform/engine.hpp"
#include "platform/scene/json_scene_loader.hpp"
#include "platform/ui/text.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

namespace fs = std::filesystem;

const fs::path kRepo = fs::path(PLAYROOM_FIXTURES).parent_path().parent_path();

// A pack folder holding strings/fr.json with the given text, removed after.
struct TranslationPack {
    fs::path dir = fs::temp_directory_path() / ("playroom_strings_" + std::to_string(::getpid()));
    explicit TranslationPack(const std::string& french) {
        fs::remove_all(dir);
        fs::create_directories(dir / "strings");
        std::ofstream(dir / "strings/fr.json") << french;
    }
    ~TranslationPack() { fs::remove_all(dir); }
};

TEST(InterfaceWords, ATranslationReplacesItsWordsAndLeavesTheRestEnglish) {
    TranslationPack pack(read_regular_file(PLAYROOM_FIXTURES "/strings/fr.json", 1 << 16));
    Strings words;
    words.load_translation(pack.dir.string(), "fr");
    const struct {
        std::string id, french;
    } cases[] = {
        {"puzzle.hint", "INDICE"},
        {"puzzle.undo", "UNDO"},  // not translated: English
        {"win.question", "Do you wanna play Again?"},
        {"no.such.word", "no.such.word"},  // in no table: the id itself
    };
    // A caption keeps its word from frame to frame, until the language changes.
    KeptWord kept[std::size(cases)];
    for (int frame = 0; frame < 2; ++frame) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(words.word(cases[i].id), cases[i].french) << cases[i].id;
            EXPECT_EQ(words.word(cases[i].id, kept[i]), cases[i].french) << cases[i].id;
        }
    }
    EXPECT_EQ(Strings::english("puzzle.hint"), "HINT");
    EXPECT_EQ(words.word("puzzle.moves", "7"), "7 coups");
    EXPECT_EQ(words.word("memory.all_pairs", "12"), "All 12 pairs!");
    // Back to English, and a language without a file is English too.
    words.load_translation(pack.dir.string(), "en");
    EXPECT_EQ(words.word("puzzle.hint"), "HINT");
    EXPECT_EQ(words.word("puzzle.hint", kept[0]), "HINT");
    words.load_translation(pack.dir.string(), "fr");
    EXPECT_EQ(words.word("puzzle.hint", kept[0]), "INDICE");
    words.load_translation(pack.dir.string(), "de");
    EXPECT_EQ(words.word("puzzle.hint"), "HINT");
    EXPECT_EQ(words.word("puzzle.hint", kept[0]), "HINT");
}

// A translation that cannot be used shows English, and the scene check
// names the file and what is wrong with it.
TEST(InterfaceWords, ADamagedTranslationShowsEnglishAndTheCheckSaysWhy) {
    const struct {
        std::string text;
        std::string says;
        bool words_used = false;
    } cases[] = {
        {R"({"puzzle.hint": "INDICE")", "strings/fr.json"},
        {R"(["INDICE"])", "expected an object"},
        {R"({"puzzle.hint": 3})", "expected a string"},
        {R"({"puzzle.hint": "A", "puzzle.hint": "B"})", "puzzle.hint"},
        // Readable, so its words are used; but a misspelt id would leave its
        // word English unnoticed.
        {R"({"puzzle.hint": "INDICE", "puzzle.hnit": "X"})", "English has no word 'puzzle.hnit'",
         true},
    };
    for (const auto& c : cases) {
        TranslationPack pack(c.text);
        Strings words;
        words.load_translation(pack.dir.string(), "fr");
        EXPECT_EQ(words.word("puzzle.hint"), c.words_used ? "INDICE" : "HINT") << c.text;
        try {
            scene::check_translations(pack.dir);
            ADD_FAILURE() << c.text << ": no error";
        } catch (const scene::SceneError& e) {
            EXPECT_EQ(e.file(), "strings/fr.json") << c.text;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    TranslationPack good(R"({"puzzle.hint": "INDICE"})");
    EXPECT_NO_THROW(scene::check_translations(good.dir));
}

// A scene names its words by id; the check refuses an id English lacks and
// words written into the scene, but for a picture's name (shown in the
// chosen language from the names table).
TEST(InterfaceWords, ScenesNameKnownWordsAndWriteNoneOfTheirOwn) {
    const auto scene = [](const std::string& text) {
        return R"({"version": 1, "objects": [{"name": "t", "text": )" + text + "}]}";
    };
    const struct {
        std::string text;
        std::string problem;  // "" when the check lets it through
    } cases[] = {
        {R"({"string": "puzzle.hint"})", ""},
        {R"({"text": "Cow", "picture": "cow"})", ""},
        {R"({"text": ""})", ""},
        {R"({"string": "puzzle.hnit"})", "strings/en.json has no word 'puzzle.hnit'"},
        {R"({"text": "HINT"})",
         "the words \"HINT\" belong in strings/en.json, named here by \"string\""},
        {R"({"text": "HINT", "string": "puzzle.hint"})",
         "a text has its own words or an interface word, not both"},
    };
    scene::Registry reg;
    scene::JsonSceneLoader loader(PLAYROOM_FIXTURES, {}, reg);
    testing::RecordingHost host;
    Engine engine(host, loader);
    std::vector<std::unique_ptr<GameObject>> roots;
    SceneInfo info;
    loader.set_checking(true);
    for (const auto& c : cases) {
        roots.clear();
        try {
            loader.build_text(engine, "t.json", scene(c.text), roots, info);
            EXPECT_EQ(c.problem, "") << c.text;
        } catch (const scene::SceneError& e) {
            EXPECT_EQ(e.problem(), c.problem) << c.text;
            EXPECT_EQ(e.place().rfind("/objects/0/text/", 0), 0u) << e.place();
        }
    }
    // Built for play, a caption keeps the English word (what a game
    // compares) and knows which word it shows.
    loader.set_checking(false);
    roots.clear();
    loader.build_text(engine, "t.json", scene(R"({"string": "memory.start"})"), roots, info);
    ui::Text* t = roots.at(0)->find_text();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "START");
    EXPECT_EQ(t->string_id(), "memory.start");
}

// Every word id the code and the scenes name is in the English table, and
// every English word is shown somewhere. Ids are dotted lower-case names
// under the table's own prefixes; a few are put together in code.
TEST(InterfaceWords, EveryIdNamedIsInEnglishAndEveryEnglishWordIsUsed) {
    const std::string english = read_regular_file(kRepo / "assets/strings/en.json", 1 << 20);
    std::set<std::string> ids;
    std::set<std::string> prefixes;
    const std::regex entry(R"re(\n "(([a-z_]+)\.[a-z0-9_.]+)":)re");
    for (std::sregex_iterator it(english.begin(), english.end(), entry), end; it != end; ++it) {
        ids.insert((*it)[1]);
        prefixes.insert((*it)[2]);
    }
    ASSERT_GT(ids.size(), 50u);
    std::string alternatives;
    for (const std::string& p : prefixes) alternatives += (alternatives.empty() ? "" : "|") + p;
    const std::regex literal("\"((?:" + alternatives + ")\\.[a-z0-9_.]+)\"");
    // The gate writes its number out as words, "gate.digit" and the digit.
    const std::string composed = "gate.digit";
    std::set<std::string> used;
    for (int d = 0; d <= 9; ++d) used.insert(composed + std::to_string(d));
    const auto scan = [&](const fs::path& dir, const char* extension) {
        for (const auto& f : fs::recursive_directory_iterator(dir)) {
            if (f.path().extension() != extension) continue;
            const std::string text = read_regular_file(f.path(), 1 << 24);
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                if ((*it)[1] == composed) continue;
                EXPECT_TRUE(ids.count((*it)[1])) << f.path() << " names " << (*it)[1];
                used.insert((*it)[1]);
            }
        }
    };
    scan(kRepo / "src", ".cpp");
    scan(kRepo / "assets/scenes", ".json");
    for (const std::string& id : ids) EXPECT_TRUE(used.count(id)) << id << " is shown nowhere";
}

}  // namespace
}  // namespace pr
