// One run at a time: DOS runs one program at a time, so nobody else can hold a directory.
#include "platform/platform.h"

int lock_directory_of(const char*, int) {
    return 1;
}
