// The character devices of the stand-in machine: the names DOS keeps for its devices, in any
// directory and with any extension, and what each is on Linux.
//
// CON is the terminal the program runs on (its controlling terminal), or where it has none, the
// standard input and output it was started with. NUL and CLOCK$ swallow what is written and give
// nothing to read (the host's clock is not set from here). PRN and LPT1 to LPT3 are the parallel
// printers /dev/lp0 to /dev/lp2, AUX and COM1 to COM4 the serial ports /dev/ttyS0 to /dev/ttyS3;
// one that the machine does not have fails to open, as a DOS device that is not ready fails.
#include "platform/host/host.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One device name and the host device behind it; nullptr: the terminal (CON).
struct DeviceName {
    const char* name; // upper case, as DOS shows it
    const char* path;
};

const DeviceName device_names[] = {
    {"CON", nullptr},       {"NUL", "/dev/null"},   {"CLOCK$", "/dev/null"}, {"PRN", "/dev/lp0"},
    {"LPT1", "/dev/lp0"},   {"LPT2", "/dev/lp1"},   {"LPT3", "/dev/lp2"},    {"AUX", "/dev/ttyS0"},
    {"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"}, {"COM3", "/dev/ttyS2"},  {"COM4", "/dev/ttyS3"},
};
constexpr int device_count = sizeof device_names / sizeof device_names[0];

// The standard input and output as the program started, for CON where there is no terminal.
int kept_input = -1;
int kept_output = -1;

int keep(int fd) {
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 256); // out of the range of DOS handles
    return copy >= 0 ? copy : fcntl(fd, F_DUPFD_CLOEXEC, 10);
}

bool valid(int device) {
    return device >= 1 && device <= device_count;
}

// Opens a host device without waiting for a line that is not there (a serial port without
// carrier), then lets it block as a DOS device does; only a character device counts.
int open_host_device(const char* path, int flags) {
    int fd = open(path, flags | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        errno = EIO; // not there: as a device that is not ready
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        close(fd);
        errno = EIO;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

void host_keep_console() {
    if (kept_input < 0) kept_input = keep(STDIN_FILENO);
    if (kept_output < 0) kept_output = keep(STDOUT_FILENO);
}

int host_device_named(const char* name) {
    // The part before the first dot, without a colon behind it, regardless of case.
    char base[8];
    size_t length = 0;
    for (const char* p = name; *p && *p != '.'; ++p) {
        if (*p == ':' && (p[1] == 0 || p[1] == '.')) break;
        if (length == sizeof base - 1) return 0;
        char c = *p;
        base[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    base[length] = 0;
    for (int i = 0; i < device_count; ++i)
        if (strcmp(base, device_names[i].name) == 0) return i + 1;
    return 0;
}

const char* host_device_name(int device) {
    return valid(device) ? device_names[device - 1].name : "";
}

const char* host_device_path(int device) {
    if (!valid(device)) return "";
    const char* path = device_names[device - 1].path;
    return path ? path : "/dev/tty";
}

int host_open_device(int device, int flags) {
    if (!valid(device)) {
        errno = ENOENT;
        return -1;
    }
    const char* path = device_names[device - 1].path;
    if (path) return open_host_device(path, flags);
    // CON: the controlling terminal, else what the program was started with.
    int fd = open("/dev/tty", flags | O_NOCTTY);
    if (fd >= 0) return fd;
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    int kept = writing ? kept_output : kept_input;
    if (kept < 0) kept = writing ? STDOUT_FILENO : STDIN_FILENO;
    fd = fcntl(kept, F_DUPFD, 3);
    if (fd < 0) errno = EIO;
    return fd;
}
