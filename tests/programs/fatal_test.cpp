// The two fatal errors as the calling batch file meets them: the exact message and error level.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

struct FatalCase {
    const char* word;     // what the demo is asked to do
    const char* settings; // an extra setting, or ""
    const char* output;   // exactly what reaches standard output
    int exit_code;
};

const FatalCase fatal_cases[] = {
    {"memory", "DOSHOST_MEMORY=20000", "CORELIB Allocation Error", 8},
    {"memory", "", "CORELIB Allocation Error", 8},
    {"pool", "", "CORELIB Allocation Error", 8},
    {"divide", "", "Division By Zero\r\n", 1},
    {"nothing", "", "no error\r\n", 0},
};

TEST(FatalErrors, MessageAndExitCode) {
    for (const FatalCase& c : fatal_cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.settings);
        std::vector<std::string> settings;
        if (*c.settings) settings.push_back(c.settings);
        ProgramRun run = run_program(FATAL_DEMO, {c.word}, settings);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exit_code, c.exit_code);
    }
}

} // namespace
