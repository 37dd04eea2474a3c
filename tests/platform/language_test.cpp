/*
 * Checks how a language is chosen and how that choice is kept. Tables of cases turn desktop
 * variables or a browser's list into preferences and match them against one fixed pack, with "en"
 * as the result when nothing fits. The settings tests work out the file's place, then write,
 * damage and reread a real file in a temporary folder. Environments are passed in as lookup
 * functions, so a case can state its variables without changing the process's own.
 */
#include "platform/text/language.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/text/language_setting.hpp"

namespace pr {
namespace {

// Holds general entries beside special ones, such as pt and pt_BR, so a fallback can be told from
// an exact match. There is no plain zh, so Chinese must resolve to one of the two regions.
const std::vector<std::string> kPack = {"en",       "fr",    "de",    "pt", "pt_BR",       "sr",
                                        "sr@latin", "zh_CN", "zh_TW", "nb", "ca@valencia", "ca"};

// In the LANGUAGE case, xx matches nothing and de_AT falls back to de before fr gets its turn.
TEST(Language, DesktopEnvironmentPicksThePacksLanguage) {
    const struct {
        std::map<std::string, std::string> env;
        const char* chosen;
    } cases[] = {
        {{}, "en"},
        {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "pt_BR.UTF-8"}}, "pt_BR"},
        // LC_ALL=C overrides the rest: no language is asked for.
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", "C"}}, "en"},
        // LANGUAGE's list comes first, in its order; C in it is skipped.
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "C:xx:de_AT:fr"}}, "de"},
        {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr@latin"},
        {{{"LANG", "sr_RS.UTF-8"}}, "sr"},
        {{{"LANG", "ca_ES.UTF-8@valencia"}}, "ca@valencia"},
        {{{"LANG", "pt_PT.UTF-8"}}, "pt"},
        {{{"LANG", "zh_HK.UTF-8"}}, "zh_TW"},
        {{{"LANG", "zh_SG.UTF-8"}}, "zh_CN"},
        {{{"LANG", "no_NO.UTF-8"}}, "nb"},
        {{{"LANG", "xx_YY.UTF-8"}}, "en"},
        {{{"LANG", ""}, {"LC_MESSAGES", "fr_CA"}}, "fr"},
    };
    for (const auto& c : cases) {
        // Tells an unset variable (null) from one set to an empty string, which the last case
        // needs. The pointer refers to the table, which outlives the call.
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string described;
        for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
        EXPECT_EQ(choose_language(desktop_language_preferences(env), kPack), c.chosen) << described;
    }
}

// A script in the tag outranks the region: zh-HK gives zh_TW, but zh-Hans-HK gives zh_CN. Entries
// that match nothing are passed over until one fits.
TEST(Language, BrowserListsPickThePacksLanguage) {
    const struct {
        std::vector<std::string> languages;
        const char* chosen;
    } cases[] = {
        {{}, "en"},           {{"fr"}, "fr"},         {{"de-AT", "fr"}, "de"},
        {{"pt-BR"}, "pt_BR"}, {{"pt-AO"}, "pt"},      {{"sr-Latn-RS"}, "sr@latin"},
        {{"sr-Cyrl"}, "sr"},  {{"zh-Hant"}, "zh_TW"}, {{"zh-TW"}, "zh_TW"},
        {{"zh-HK"}, "zh_TW"}, {{"zh"}, "zh_CN"},      {{"zh-Hans-HK"}, "zh_CN"},
        {{"zh-CN"}, "zh_CN"}, {{"no"}, "nb"},         {{"tlh", "x-klingon", "", "12", "de"}, "de"},
        {{"ja", "ko"}, "en"},
    };
    for (const auto& c : cases) {
        std::string described;
        // The quotes make an empty entry visible in a failure message.
        for (const auto& l : c.languages) described += "'" + l + "' ";
        EXPECT_EQ(choose_language(c.languages, kPack), c.chosen) << described;
    }
}

}  // namespace
}  // namespace pr

namespace pr {
namespace {

namespace fs = std::filesystem;

TEST(LanguageSetting, LivesInTheUsersConfigFolder) {
    auto env_of = [](std::map<std::string, std::string> vars) {
        // Holds its own copy of the map, because the outer parameter is gone by the time this is
        // called.
        return [vars](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    };
    EXPECT_EQ(settings_file(env_of({{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}})),
              "/c/playroom/settings.json");
    // A relative XDG_CONFIG_HOME is ignored and HOME is used as if it were unset.
    EXPECT_EQ(settings_file(env_of({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}})),
              "/h/.config/playroom/settings.json");
    EXPECT_EQ(settings_file(env_of({{"HOME", "/h"}})), "/h/.config/playroom/settings.json");
    // With neither variable there is no place for the file, and the path is empty.
    EXPECT_EQ(settings_file(env_of({})), "");
}

// Whatever is in the file, reading it gives a language or "no choice".
TEST(LanguageSetting, AnUnreadableOrDamagedFileMeansNoChoice) {
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("playroom-setting-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "settings.json").string();
    const struct {
        const char* content;
        const char* read;
    } cases[] = {
        {R"({"language": "fr"})", "fr"},
        {R"({"language": "sr@latin", "other": 1})", "sr@latin"},
        {R"({"language": 7})", ""},
        {R"({"language": "../../etc"})", ""},
        {R"(["fr"])", ""},
        {R"({"language": "fr")", ""},
        {"", ""},
        {"\xff\xfe garbage", ""},
    };
    EXPECT_EQ(read_kept_language(file), "") << "no file";
    for (const auto& c : cases) {
        // The unnamed stream closes at the end of the statement, so the content is written out
        // before it is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(read_kept_language(file), c.read) << c.content;
    }
    fs::remove(file);
    // A folder under the file's own name makes both reading and writing fail; it is empty, so the
    // later remove can delete it.
    fs::create_directory(file);
    EXPECT_EQ(read_kept_language(file), "") << "a folder";
    EXPECT_FALSE(keep_language(file, "fr")) << "a folder is not replaced";
    fs::remove(file);

    // Written whole and read back; what else the file holds stays.
    std::ofstream(file) << R"({"language": "de", "volume": 3})";
    ASSERT_TRUE(keep_language(file, "pt_BR"));
    EXPECT_EQ(read_kept_language(file), "pt_BR");
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Matches the text exactly, so it also depends on the space the writer puts after the colon.
    EXPECT_NE(text.find("\"volume\": 3"), std::string::npos) << text;
    // The folder "new" does not exist yet; keep_language has to create it.
    ASSERT_TRUE(keep_language((dir / "new" / "settings.json").string(), "fr"));
    EXPECT_EQ(read_kept_language((dir / "new" / "settings.json").string()), "fr");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    // The two entries are settings.json and the folder "new", whose contents the iterator does not
    // enter.
    EXPECT_EQ(files, 2u) << "no temporary file left beside it";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pr
