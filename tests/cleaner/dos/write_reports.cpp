// Writes the report and column cases for the cleaner's DOSBox run into a directory: the control
// file of report case n as Rn.CTL and REPORTS.BAT, which runs each and keeps its error level
// (Rn.LVL) and its screen (Rn.SCR); the control file of column case n as Kn.CTL and COLUMNS.BAT,
// which runs each and keeps the batch file it had DISK write (Kn.OUT).
#include "tests/cleaner/report_cases.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_reports DIRECTORY\n";
        return 2;
    }
    std::string dir = argv[1];
    std::ofstream batch(dir + "/REPORTS.BAT", std::ios::binary);
    batch << "@ECHO OFF\r\n";
    int n = 0;
    for (const ReportCase& c : report_cases) {
        std::string id = "R" + std::to_string(++n);
        std::string line = "TIDYSWP";
        for (const std::string& arg : c.args) {
            if (arg == "C.CTL") {
                std::ofstream(dir + "/" + id + ".CTL", std::ios::binary) << c.control;
                line += " " + id + ".CTL";
            } else {
                line += " " + arg;
            }
        }
        batch << line << "\r\nCALL LEVEL.BAT " << id << ".LVL\r\nSCRDUMP " << id << ".SCR\r\n";
    }
    std::ofstream columns(dir + "/COLUMNS.BAT", std::ios::binary);
    columns << "@ECHO OFF\r\n";
    n = 0;
    for (const ColumnCase& c : column_cases) {
        std::string id = "K" + std::to_string(++n);
        std::vector<std::string> lines = column_records;
        lines.insert(lines.end(), c.records.begin(), c.records.end());
        std::ofstream(dir + "/" + id + ".CTL", std::ios::binary) << records(lines);
        columns << "TIDYSWP " << id << ".CTL\r\nCOPY " << c.drive << ":\\CLEANUP.BAT " << id
                << ".OUT >NUL\r\n";
    }
    return batch && columns ? 0 : 1;
}
