#include "platform/text/language.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pr {
namespace {

const std::vector<std::string> kPack = {"en",       "fr",    "de",    "pt", "pt_BR",       "sr",
                                        "sr@latin", "zh_CN", "zh_TW", "nb", "ca@valencia", "ca"};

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
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string described;
        for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
        EXPECT_EQ(choose_language(desktop_language_preferences(env), kPack), c.chosen) << described;
    }
}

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
        for (const auto& l : c.languages) described += "'" + l + "' ";
        EXPECT_EQ(choose_language(c.languages, kPack), c.chosen) << described;
    }
}

}  // namespace
}  // namespace pr
