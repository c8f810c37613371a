// DISK's start-up: the arguments are the command tail.
#include "standins/disk/disk.h"

#include "platform/platform.h"

int program_main() {
    const uint8_t* tail = dos_command_tail();
    return disk_run(reinterpret_cast<const char*>(tail + 1), tail[0]);
}
