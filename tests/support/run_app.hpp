#pragma once

#include <string>

namespace pr::testing {

struct AppRun {
    int exit_code = -1;
    std::string output;  // standard output and standard error, in order
};

// Runs cmd through the shell and collects its standard output.
AppRun run_shell(const std::string& cmd);

// Runs the playroom binary with `args` (passed through the shell as they
// are), feeding `input` on standard input, against the built asset pack.
AppRun run_playroom(const std::string& args, const std::string& input = "");

}  // namespace pr::testing
