// The count of files for the log of an unattended run: DOS keeps no log, so nothing is counted.
#include "platform/platform.h"

uint32_t log_file_count(const char* const*, int) {
    return 0;
}
