// The start of a host program: the stand-in machine is set up, then the program runs as on DOS.
#include "platform/host/host.h"
#include "platform/platform.h"

// A DOS program ends without giving its memory back (the platform reclaims it), so a leak
// report at the end of a host program would only restate that. A sanitized build adds the
// settings all its programs share.
#ifndef SANITIZER_ASAN_DEFAULTS
#define SANITIZER_ASAN_DEFAULTS ""
#endif
extern "C" const char* __asan_default_options() {
    return SANITIZER_ASAN_DEFAULTS ":detect_leaks=0";
}

int main(int argc, char** argv) {
    host_start(argc, argv);
    dos_terminate(static_cast<uint8_t>(program_main()));
}
