// Runs a host program as a user would and collects what it leaves: output and exit code.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    std::string output; // everything written to standard output
    int exit_code;      // the exit code, or -1 when the program did not end normally
};

// Runs program with args in directory (empty: the current one) and extra NAME=value settings
// added to the environment (a NAME without "=" removes that variable), in a session of its own
// without a terminal; keys, when given, are the bytes of its standard input (else it reads the
// caller's).
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& settings = {},
                       const std::string& directory = "", const std::string* keys = nullptr);

// The program under a name with no blank, for a command line that DOS splits at blanks (such as
// "%COMSPEC% /C"): the program's own path when it has none, else a link to it in a private
// directory of this test program.
std::string without_blanks(const std::string& program);
