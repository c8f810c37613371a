// The start of a host program: the stand-in machine is set up, then the program runs as on DOS.
#include "platform/host/host.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A DOS program ends without giving its memory back (the platform reclaims it), so a leak
// report at the end of a host program would only restate that. A sanitized build adds the
// settings all its programs share.
#ifndef SANITIZER_ASAN_DEFAULTS
#define SANITIZER_ASAN_DEFAULTS ""
#endif
extern "C" const char* __asan_default_options() {
    return SANITIZER_ASAN_DEFAULTS ":detect_leaks=0";
}

namespace {

// What --help says of each program: its command line and what it does, in the manual's words.
struct Usage {
    const char* name;     // the host program's name
    const char* synopsis; // its command lines, one a line
    const char* purpose;  // one line
};

const Usage usages[] = {
    {"rotaplan", "rotaplan",
     "Runs the date-driven schedule ROTAPLAN.DAT of the current directory: writes the\n"
     "jobs due today to ROTAPLAN.BAT and moves their dates on."},
    {"tidysweep", "tidysweep control-file [word ...]",
     "Erases the files of the extensions a control file names on the drives it names,\n"
     "through DISK (in test mode it only has DISK write the batch files)."},
    {"bootcheck",
     "bootcheck [data-file [MM-DD-YYYY]] [/P:n]\n       bootcheck /C control-file [word ...]",
     "Shows what rotaplan would do with its data file on a date, or what tidysweep would\n"
     "do with a control file, writing and running nothing."},
    {"disk", "disk /T/B *.ext",
     "Writes to standard output a batch file that, run with ERASE, erases the files of\n"
     "the extension on the current drive."},
    {"dosbat", "dosbat /C command-line\n       dosbat batch-file[.BAT] [word ...]\n       dosbat",
     "Runs DOS commands and batch files with the drives of the host backend."},
};

const char* base_name(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// On Linux --help and --version are answered and nothing else is done, as Linux programs do;
// on DOS the programs have no options, so these words reach them only here.
void answer_option(int argc, char** argv) {
    if (argc != 2 || (strcmp(argv[1], "--help") != 0 && strcmp(argv[1], "--version") != 0)) return;
    const char* name = base_name(argv[0]);
    const Usage* usage = nullptr;
    for (const Usage& u : usages)
        if (strcasecmp(name, u.name) == 0) usage = &u;
    if (strcmp(argv[1], "--version") == 0) {
        printf("%s (bootbatch) %s\n", usage ? usage->name : name, BOOTBATCH_VERSION);
    } else if (usage) {
        printf("Usage: %s\n\n%s\n\nThe manual: man %s\n", usage->synopsis, usage->purpose,
               usage->name);
    } else {
        printf("Usage: see the manual page of %s\n", name);
    }
    exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 0) answer_option(argc, argv);
    host_start(argc, argv);
    dos_terminate(static_cast<uint8_t>(program_main()));
}
