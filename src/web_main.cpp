// The app in a browser: the page has laid the pack out under /pack (its
// scene files in full, its pictures and sounds as names the page fetches).
#include <emscripten.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app.hpp"
#include "platform/backend/web/web_backend.hpp"
#include "platform/backend/web/web_host.hpp"

namespace {

pr::App* app = nullptr;
std::string language;  // in use: chosen at the first start, or by a grown-up since

// Tells the page the language, which fetches its table (and face) unless
// it has it already.
void use(const pr::Words& words, const std::string& code) {
    if (const pr::LanguageInfo* l = words.find(code)) {
        pr::web::use_language(l->code, l->names_file, l->font);
    }
}

}  // namespace

int main() {
    static pr::App the_app("/pack");
    app = &the_app;
    // Scenes after the first come in a file of their own once the splash
    // shows: one asked for before its file is in waits for it.
    the_app.loader().set_arrival(
        [](const std::string& file) { return pr::web::file_arrived(file); });
    pr::web::run_web([](pr::Host& host) {
        // A new game each time the app starts, as on the desktop.
        auto seed =
            static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        // A grown-up's choice wins over the browser's list, as on the
        // desktop; a kept value that names no language means no choice.
        if (language.empty()) {
            language = app->start_language(pr::web::kept_language(), pr::web::browser_languages());
        }
        // The page fetches the table after the first frame: until then (the
        // splash shows no names) the scene files' own words stand.
        auto engine = app->make_engine(host, seed, false, "");
        if (const pr::LanguageInfo* info = engine->words().find(language)) {
            struct stat table {};
            const std::string file = "/pack/" + info->names_file;
            if (stat(file.c_str(), &table) == 0 && table.st_size > 0) {
                engine->words().set_language(language);
            }
        }
        engine->words().keep = [words = &engine->words()](const std::string& code) {
            language = code;
            pr::web::keep_language(code);
            use(*words, code);
        };
        use(engine->words(), language);
        return engine;
    });
    return 0;
}

// The page has put the names table of code in place: the engine switches to
// it if it is still the language in use (a grown-up may have chosen another
// meanwhile).
extern "C" EMSCRIPTEN_KEEPALIVE void pr_web_language_ready(const char* code) {
    if (code == nullptr || language != code) return;
    pr::web::with_engine([](pr::Engine& engine) {
        if (engine.words().language() != language) engine.words().set_language(language);
    });
}
