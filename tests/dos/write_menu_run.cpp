// Writes the DOS run of the scheduler's menu cases into a directory: MENURUN.BAT, and for every
// case that DOSBox runs its data file M<n>.DAT (CR LF lines) and its keys M<n>.KEY (per menu a
// count byte and the keys, as MENUKEYS.COM reads them). The batch file runs each case through
// MENUKEYS.COM and keeps what it left as M<n>.BAT, .TMP, .LVL, .TXT (menus answered) and .SHO
// (the menus as they stood).
#include "tests/cases/menu_run_cases.h"
#include "tests/dos/batch_writer.h"

#include <fstream>
#include <string>

namespace {

void write_case(const std::string& directory, const std::string& stem, const MenuRunCase& c) {
    std::ofstream data(directory + "/" + stem + ".DAT", std::ios::binary);
    for (const char* p = c.data; *p; ++p) {
        if (*p == '\n') data << '\r';
        data << *p;
    }
    std::ofstream keys(directory + "/" + stem + ".KEY", std::ios::binary);
    for (const MenuKeys& k : c.keys) {
        if (k.count == 0) break;
        keys << static_cast<char>(k.count);
        keys.write(k.bytes, k.count);
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* given = output_directory(argc, argv);
    if (!given) return 2;
    std::string directory = given;
    std::ofstream run = open_batch(directory, "MENURUN.BAT");
    int n = 0;
    for (const MenuRunCase& c : menu_run_cases) {
        std::string stem = "M" + std::to_string(n++);
        if (!(c.runs_on & run_on_dos)) continue;
        write_case(directory, stem, c);
        for (const char* left : {"ROTAPLAN.BAT", "ROTAPLAN.TMP", "MENUKEYS.TXT", "MENUSHOT.BIN"})
            line(run, std::string("IF EXIST ") + left + " DEL " + left);
        line(run, "COPY " + stem + ".DAT ROTAPLAN.DAT > NUL");
        line(run, "MENUKEYS.COM " + stem + ".KEY ROTAPLAN.COM");
        line(run, "CALL LEVEL.BAT " + stem + ".LVL");
        line(run, "IF EXIST ROTAPLAN.BAT COPY ROTAPLAN.BAT " + stem + ".BAT > NUL");
        line(run, "IF EXIST ROTAPLAN.TMP COPY ROTAPLAN.TMP " + stem + ".TMP > NUL");
        line(run, "IF EXIST MENUKEYS.TXT COPY MENUKEYS.TXT " + stem + ".TXT > NUL");
        line(run, "IF EXIST MENUSHOT.BIN COPY MENUSHOT.BIN " + stem + ".SHO > NUL");
    }
    return run ? 0 : 1;
}
