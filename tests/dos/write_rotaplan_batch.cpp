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

// A blank 160 KiB floppy (FAT12, single-sided): 320 sectors of 512 bytes, 1 reserved, two FATs of
// one sector, 64 root entries, media byte FEh, 8 sectors a track.
std::string blank_floppy() {
    std::string image(320 * 512, '\0');
    const unsigned char boot[] = {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S', '5', '.',
                                  '0',  0x00, 0x02, 1,   1,   0,   2,   64,  0,   0x40,
                                  0x01, 0xFE, 1,    0,   8,   0,   1,   0};
    for (size_t i = 0; i < sizeof boot; ++i)
        image[i] = static_cast<char>(boot[i]);
    image[510] = static_cast<char>(0x55);
    image[511] = static_cast<char>(0xAA);
    for (int fat = 1; fat <= 2; ++fat) {
        image[fat * 512] = static_cast<char>(0xFE);
        image[fat * 512 + 1] = static_cast<char>(0xFF);
        image[fat * 512 + 2] = static_cast<char>(0xFF);
    }
    return image;
}

// 3000 jobs that delete files, indented so that the next data file differs: the data file, its
// next version and the jobs do not fit on the floppy together.
std::string floppy_jobs() {
    std::string text = "*PASS\n";
    for (int j = 0; j < 3000; ++j)
        text += "  DEL C:\\TEMP\\*.BAK\n";
    return dos_lines(text);
}

// The scheduler on a floppy that fills up, after a filler of some bytes; what it left is copied
// to the case's directory on C:. (The test build's record of the box would not fit there.) The
// cases' PATH leaves out Z:, where DOSBox keeps IMGMOUNT.
void run_full_floppy(std::ofstream& run, const std::string& name, int filler) {
    line(run, "Z:\\IMGMOUNT A C:\\" + name + ".IMG -t floppy > NUL");
    line(run, "A:");
    line(run, "COPY C:\\FLOPPY.DAT A:\\ROTAPLAN.DAT > NUL");
    if (filler > 0) line(run, "COPY C:\\" + name + ".FIL A:\\FILLER > NUL");
    line(run, "C:\\ROTAPLAN.COM");
    line(run, "C:");
    line(run, "MD " + name);
    for (const char* file : {"ROTAPLAN.BAT", "ROTAPLAN.DAT", "ROTAPLAN.ERR"})
        line(run, std::string("COPY A:\\") + file + " " + name + "\\" + file + " > NUL");
    line(run, "Z:\\IMGMOUNT -u A > NUL");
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
    // A floppy that fills while the jobs are written, and one that fills while the next data
    // file is.
    write_file(directory + "/FLOPPY.DAT", floppy_jobs());
    for (const auto& [name, filler] : {std::pair<const char*, int>{"FULL1", 0}, {"FULL2", 60000}}) {
        write_file(directory + "/" + name + ".IMG", blank_floppy());
        if (filler > 0) write_file(directory + "/" + name + ".FIL", std::string(filler, 'f'));
        run_full_floppy(run, name, filler);
    }
    int n = 0;
    for (const EdgeCase& c : edge_cases) {
        if (!runs_on_dos(c)) continue;
        std::string name = "C" + std::to_string(++n);
        write_file(directory + "/" + name + ".DAT", c.data);
        run_case(run, name, true, "ROTATRCE.COM");
    }
    return 0;
}
