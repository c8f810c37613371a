// Writes CMDRUN.BAT, the DOS run of the command runner's cases: it builds the tree of
// command_cases.h on drive C:, then starts the check program once per case with the case's PATH
// and COMSPEC, its standard output into \OUT\C<n>.TXT. Drive D: is mounted empty by the run.
#include "tests/cases/command_cases.h"
#include "tests/dos/batch_writer.h"

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* given = output_directory(argc, argv);
    if (!given) return 2;
    std::ofstream run = open_batch(given, "CMDRUN.BAT");
    line(run, "MD OUT");
    for (const char* dir : command_directories)
        line(run, std::string("MD ") + dir);
    for (const FixtureFile& file : command_fixture)
        if (!file.text) line(run, std::string("COPY SHOWARGS.COM ") + file.name + " > NUL");
    line(run, "SET SHOWVAR=shown");
    line(run, "CD HERE");
    line(run, "\\RUNCHECK.COM SETUP");
    for (int i = 0; i < command_case_count; ++i) {
        const CommandCase& c = command_cases[i];
        if (c.targets == on_host) continue;
        line(run, std::string("SET PATH=") + (c.path ? c.path : ""));
        const char* shell = c.shell == shell_recorder   ? "C:\\SHOWARGS.COM"
                            : c.shell == shell_platform ? "Z:\\COMMAND.COM"
                                                        : "";
        line(run, std::string("SET COMSPEC=") + shell);
        std::string check =
            "C:\\RUNCHECK.COM " + std::to_string(i) + " > C:\\OUT\\C" + std::to_string(i) + ".TXT";
        if (c.on_drive_d == 2) {
            // Drive D: current, and HERE the current directory of C:.
            line(run, "D:");
            line(run, check);
            line(run, "C:");
        } else if (c.on_drive_d) {
            // Drive D: current, and the root the current directory of C:.
            line(run, "CD \\");
            line(run, "D:");
            line(run, check);
            line(run, "C:");
            line(run, "CD HERE");
        } else {
            line(run, check);
        }
    }
    line(run, "SET COMSPEC=Z:\\COMMAND.COM");
    line(run, "SET PATH=Z:\\");
    line(run, "CD \\");
    return run ? 0 : 1;
}
