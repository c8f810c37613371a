// Writes the report cases for the cleaner's DOSBox run into a directory: the control file of
// case n as Rn.CTL and REPORTS.BAT, which runs each case and keeps its error level (Rn.LVL) and
// its screen (Rn.SCR).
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
    return batch ? 0 : 1;
}
