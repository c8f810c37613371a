// Writes the batch files of the DOS services run from the shared case tables: RUN.BAT sets up the
// environment and directories the cases assume, runs the check program and the fatal-error demo
// and records their error levels; SECOND.BAT runs under a secondary command interpreter.
#include "tests/cases/fatal_cases.h"
#include "tests/dos/batch_writer.h"
#include "tests/dos/dos_tables.h"

#include <fstream>
#include <set>
#include <string>
#include <strings.h>

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const char* given = output_directory(argc, argv);
    if (!given) return 2;
    std::string directory = given;
    std::ofstream run = open_batch(directory, "RUN.BAT");
    for (const char* name : file_exists_directories)
        line(run, std::string("MD ") + name);

    // Every entry once; DOS keeps names in capitals anyway.
    std::set<std::string> names;
    for (const char* const* table : {env_environment, strings_environment}) {
        for (const char* const* entry = table; *entry; ++entry) {
            std::string text = *entry;
            std::string name = upper(text.substr(0, text.find('=')));
            if (names.insert(name).second) line(run, "SET " + text);
        }
    }

    line(run, std::string("COPY ") + check_program + " " + tail_program + " > NUL");
    line(run, std::string("COPY ") + check_program + " " + secondary_program + " > NUL");
    line(run, check_program);
    line(run, "CALL LEVEL.BAT SVCCHECK.LVL");
    line(run, "Z:\\COMMAND.COM /C SECOND.BAT");

    // The fatal errors, as the demo program meets them with no host settings.
    for (size_t i = 0; i < sizeof fatal_cases / sizeof fatal_cases[0]; ++i) {
        if (*fatal_cases[i].settings) continue;
        std::string n = std::to_string(i);
        line(run, std::string("FATAL.COM ") + fatal_cases[i].word + " > FATAL" + n + ".OUT");
        line(run, "CALL LEVEL.BAT FATAL" + n + ".LVL");
    }

    std::ofstream second = open_batch(directory, "SECOND.BAT");
    line(second, std::string("SET PATH=") + secondary_path);
    line(second, std::string("SET ") + secondary_variable + "=yes");
    line(second, secondary_program);
    return run && second ? 0 : 1;
}
