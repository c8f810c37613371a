// What the writers of the DOS runs' batch files share: the directory they are given, and batch
// files of CR LF lines that begin with @ECHO OFF.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

// Writes one line of a batch file, ended CR LF as DOS wants it.
inline void line(std::ofstream& out, const std::string& text) {
    out << text << "\r\n";
}

// The one directory named on the command line; null, after saying how to call it, without one.
inline const char* output_directory(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return nullptr;
    }
    return argv[1];
}

// Creates the batch file of that name in the directory, its echo already off.
inline std::ofstream open_batch(const std::string& directory, const std::string& name) {
    std::ofstream out(directory + "/" + name, std::ios::binary);
    line(out, "@ECHO OFF");
    return out;
}
