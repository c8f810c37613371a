// The start of a host program: the stand-in machine is set up, then the program runs as on DOS.
#include "platform/host/host.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    host_start(argc, argv);
    dos_terminate(static_cast<uint8_t>(program_main()));
}
