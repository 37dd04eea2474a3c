#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_app.hpp"

namespace pr {
namespace {

namespace fs = std::filesystem;

// The built pack with a French translation of a few interface words
// (tests/fixtures/strings/fr.json, or the text given) in its strings/.
class TranslatedWords : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("playroom-words-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pack/strings");
        for (const auto& e : fs::directory_iterator(PLAYROOM_PACK_DIR)) {
            if (e.path().filename() != "strings") {
                fs::create_symlink(e.path(), dir_ / "pack" / e.path().filename());
            }
        }
        fs::copy_file(PLAYROOM_FIXTURES "/strings/fr.json", dir_ / "pack/strings/fr.json");
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    testing::AppRun run(const std::string& args, const std::string& script) {
        return testing::run_playroom("--assets '" + (dir_ / "pack").string() + "' " + args, script);
    }
    static bool shows(const testing::AppRun& r, const std::string& path, const std::string& text) {
        return r.output.find("object: " + path + " active=1 sprite= collider=none text=\"" + text +
                             "\"\n") != std::string::npos;
    }
    fs::path dir_;
};

// Scene words, dialog words and the words the games set, translated where
// the file has them and English where it has not; the puzzle's preview
// still turns to "continue" and back, as its caption keeps the English.
TEST_F(TranslatedWords, AFrenchTranslationShowsItsWordsWithTheRestInEnglish) {
    auto r = run("--headless --lang fr --script -",
                 "wait 2.1\nframes 2\nquery /tabs/music/label\nquery /tabs/puzzle/label\n"
                 "tap-object /tabs/puzzle\nframes 2\ntap-object /puzzlePanel/levels\nframes 2\n"
                 "windows\ngui FACILE\nframes 2\nquery /puzzlePanel/t\n"
                 "tap-object /puzzlePanel/p1\nframes 2\ntap-object /puzzlePanel/canvas/card/easy\n"
                 "frames 5\nquery /hint/Text\nquery /undo/Text\nquery /SetPre_btn/Text\n"
                 "click puzzle_easy.Randomize\nframes 2\nquery /moves\n"
                 "click puzzle_easy.setpreview\nframes 2\nquery /SetPre_btn/Text\n"
                 "click puzzle_easy.setpreview\nframes 2\nquery /SetPre_btn/Text\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(shows(r, "/tabs/music/label", "Sons")) << r.output;
    EXPECT_TRUE(shows(r, "/tabs/puzzle/label", "Puzzles")) << r.output;
    EXPECT_NE(r.output.find("window: id=0 title=\"NIVEAU\""), std::string::npos) << r.output;
    EXPECT_TRUE(shows(r, "/puzzlePanel/t", "Now pick one!")) << r.output;  // the French button
    EXPECT_TRUE(shows(r, "/hint/Text", "INDICE")) << r.output;
    EXPECT_TRUE(shows(r, "/undo/Text", "UNDO")) << r.output;
    EXPECT_TRUE(shows(r, "/moves", "0 coups")) << r.output;
    const auto preview = r.output.find("text=\"APERÇU\"");
    const auto go_on = r.output.find("text=\"CONTINUER\"", preview);
    ASSERT_NE(go_on, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("text=\"APERÇU\"", go_on), std::string::npos) << r.output;
}

// A grown-up's switch on the about tab changes the interface words too.
TEST_F(TranslatedWords, SwitchingTheLanguageChangesTheWords) {
    auto r = run("--headless --script -",
                 "wait 2.1\nframes 2\nquery /tabs/music/label\ntap-object /tabs/about\nframes 3\n"
                 "click about.chooselanguage\nframes 3\ngate answer\nframes 3\n"
                 "gui Français\nframes 1\nquery /tabs/music/label\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const auto english = r.output.find("text=\"Sounds\"");
    ASSERT_NE(english, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("text=\"Sons\"", english), std::string::npos) << r.output;
}

// A damaged translation: the app plays on in English, the check fails
// naming the file.
TEST_F(TranslatedWords, ADamagedTranslationIsEnglishAndFailsTheCheck) {
    std::ofstream(dir_ / "pack/strings/fr.json", std::ios::trunc) << "{\"puzzle.hint\": ";
    auto r =
        run("--headless --lang fr --script -", "wait 2.1\nframes 2\nquery /tabs/music/label\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(shows(r, "/tabs/music/label", "Sounds")) << r.output;
    EXPECT_NE(r.output.find("strings/fr.json"), std::string::npos) << r.output;
    auto check = run("--check-scenes", "");
    EXPECT_EQ(check.exit_code, 1) << check.output;
    EXPECT_NE(check.output.find("error: strings/fr.json: "), std::string::npos) << check.output;
}

}  // namespace
}  // namespace pr
