// Writes the DOS run of the scheduler from the shared case table: a data file per case (EX.DAT,
// C1.DAT, ...) and RUN.BAT, which gives each case a directory of its own, runs the scheduler
// there and records its error level. The worked example runs twice, as ROTAPLAN.COM and as the
// test build that records the message box; every other case runs the test build, so that its
// messages come back too.
#include "tests/cases/rotaplan_cases.h"
#include "tests/dos/batch_writer.h"

#include <fstream>
#include <string>

namespace {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// One case: its directory, its data file (if any) and the program run there.
void run_case(std::ofstream& run, const std::string& name, bool with_data,
              const std::string& program) {
    line(run, "MD " + name);
    if (with_data) line(run, "COPY " + name + ".DAT " + name + "\\ROTAPLAN.DAT > NUL");
    line(run, "CD " + name);
    line(run, "C:\\" + program);
    line(run, "CALL C:\\LEVEL.BAT LEVEL.TXT");
    line(run, "CD \\");
}

} // namespace

int main(int argc, char** argv) {
    const char* given = output_directory(argc, argv);
    if (!given) return 2;
    std::string directory = given;
    std::ofstream run = open_batch(directory, "RUN.BAT");
    line(run, std::string("SET PATH=") + case_path);
    write_file(directory + "/EX.DAT", dos_lines(worked_example));
    write_file(directory + "/EXT.DAT", dos_lines(worked_example));
    run_case(run, "EX", true, "ROTAPLAN.COM");
    run_case(run, "EXT", true, "ROTATRCE.COM");
    run_case(run, "MISSING", false, "ROTAPLAN.COM");
    int n = 0;
    for (const EdgeCase& c : edge_cases) {
        if (!runs_on_dos(c)) continue;
        std::string name = "C" + std::to_string(++n);
        write_file(directory + "/" + name + ".DAT", c.data);
        run_case(run, name, true, "ROTATRCE.COM");
    }
    return 0;
}
