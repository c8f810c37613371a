// Writes the DOS run of the scheduler from the shared case table: a data file per case (EX.DAT,
// C1.DAT, ...) and RUN.BAT, which gives each case a directory of its own, runs the scheduler
// there and records its error level. The worked example runs twice, as ROTAPLAN.COM and as the
// test build that records the message box, and once more with an interpreter that does nothing
// (NOTHING.COM); every other case runs the test build, so that its messages come back too.
#include "tests/cases/rotaplan_cases.h"
#include "tests/dos/batch_writer.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// One case: its directory, its data file (if any), the commands that prepare it, and the program
// run there, with COMSPEC naming another interpreter for the run when one is given (DOSBox's own
// again after it).
void run_case(std::ofstream& run, const std::string& name, bool with_data,
              const std::string& program, const std::string& interpreter = "",
              const std::vector<std::string>& prepare = {}) {
    line(run, "MD " + name);
    if (with_data) line(run, "COPY " + name + ".DAT " + name + "\\ROTAPLAN.DAT > NUL");
    line(run, "CD " + name);
    for (const std::string& command : prepare)
        line(run, command);
    if (!interpreter.empty()) line(run, "SET COMSPEC=" + interpreter);
    line(run, "C:\\" + program);
    line(run, "CALL C:\\LEVEL.BAT LEVEL.TXT");
    if (!interpreter.empty()) line(run, "SET COMSPEC=Z:\\COMMAND.COM");
    line(run, "CD \\");
}

} // namespace

int main(int argc, char** argv) {
    const char* given = output_directory(argc, argv);
    if (!given) return 2;
    std::string directory = given;
    std::ofstream run = open_batch(directory, "RUN.BAT");
    line(run, std::string("SET PATH=") + case_path);
    // A batch file reads "%%" as one percent sign.
    for (const auto& [name, value] : case_variables) {
        std::string doubled;
        for (char c : value)
            doubled += c == '%' ? std::string("%%") : std::string(1, c);
        line(run, "SET " + name + "=" + doubled);
    }
    write_file(directory + "/EX.DAT", dos_lines(worked_example));
    write_file(directory + "/EXT.DAT", dos_lines(worked_example));
    run_case(run, "EX", true, "ROTAPLAN.COM");
    run_case(run, "EXT", true, "ROTATRCE.COM");
    run_case(run, "MISSING", false, "ROTAPLAN.COM");
    // An interpreter that does nothing (a program of one return instruction): the closing copy
    // runs but leaves ROTAPLAN.DAT as it was.
    write_file(directory + "/NOCOPY.DAT", dos_lines(worked_example));
    write_file(directory + "/NOTHING.COM", "\xC3");
    run_case(run, "NOCOPY", true, "ROTATRCE.COM", "C:\\NOTHING.COM");
    // Files the run cannot make: a directory in the place of ROTAPLAN.TMP (the last run's
    // ROTAPLAN.BAT still there), of the file the jobs are written to first, of ROTAPLAN.DAT.
    write_file(directory + "/STALE.BAT", dos_lines("ECHO the last run's jobs\n"));
    for (const char* name : {"NOTMP", "NOSIDE"})
        write_file(directory + "/" + name + ".DAT", dos_lines(worked_example));
    run_case(run, "NOTMP", true, "ROTATRCE.COM", "",
             {"MD ROTAPLAN.TMP", "COPY C:\\STALE.BAT ROTAPLAN.BAT > NUL"});
    run_case(run, "NOSIDE", true, "ROTATRCE.COM", "", {"MD ROTAPLAN.$$$"});
    run_case(run, "DATDIR", false, "ROTATRCE.COM", "", {"MD ROTAPLAN.DAT"});
    int n = 0;
    for (const EdgeCase& c : edge_cases) {
        if (!runs_on_dos(c)) continue;
        std::string name = "C" + std::to_string(++n);
        write_file(directory + "/" + name + ".DAT", c.data);
        run_case(run, name, true, "ROTATRCE.COM");
    }
    return 0;
}
