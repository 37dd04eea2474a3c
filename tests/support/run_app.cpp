#include "support/run_app.hpp"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// The app picks its language from the environment: every playroom these
// tests start asks for none, as on a machine set to C, and speaks English.
[[maybe_unused]] const bool kNoLanguageAsked = [] {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
    ::setenv("LANG", "C.UTF-8", 1);
    return true;
}();

}  // namespace

namespace pr::testing {

AppRun run_shell(const std::string& cmd) {
    AppRun run;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
        int status = pclose(p);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

AppRun run_playroom(const std::string& args, const std::string& input) {
    namespace fs = std::filesystem;
    std::random_device rd;
    fs::path in = fs::temp_directory_path() / ("playroom_in_" + std::to_string(rd()) + ".txt");
    std::ofstream(in) << input;
    std::string cmd = std::string("PLAYROOM_ASSETS='") + PLAYROOM_PACK_DIR + "' '" + PLAYROOM_BIN +
                      "' " + args + " < '" + in.string() + "' 2>&1";
    AppRun run = run_shell(cmd);
    fs::remove(in);
    return run;
}

}  // namespace pr::testing
