// The two fatal errors as the calling batch file meets them: the exact message and error level.
#include "run_program.h"
#include "tests/cases/fatal_cases.h"

#include <gtest/gtest.h>

namespace {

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
