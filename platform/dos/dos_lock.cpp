// One run at a time and one user: DOS runs one program at a time, so nobody else can hold a
// directory or change a file between its writing and its run.
#include "platform/platform.h"

int lock_directory_of(const char*, int) {
    return 1;
}

int created_file_private(const char*) {
    return 1;
}

int place_private(const char*) {
    return 1;
}
