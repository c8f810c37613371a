// Free space of the drives, the critical-error handler and the lock on a directory.
#include "platform/host/host.h"
#include "platform/host/host_calls.h"
#include "platform/host/host_files.h"
#include "platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace host_fs;

namespace {

constexpr uint32_t largest_free = 0x7FFF8000; // 65535 clusters of 32 KiB: the most DOS reports

// Critical-error handlers are far addresses on DOS; here they are only remembered.
constexpr uint32_t system_critical_handler = 0x0A7E0130;
constexpr uint32_t ignoring_handler = 0x0A7E0160;
uint32_t critical_handler = system_critical_handler;
uint32_t free_space_handler = 0; // the handler in force at the last free-space request

} // namespace

uint16_t dos_free_space(uint8_t drive_from_one, uint32_t* free_bytes) {
    load_drives();
    free_space_handler = critical_handler;
    release_all_room(); // room held ahead is free space
    int drive = drive_from_one == 0 ? current_drive : drive_from_one - 1;
    if (drive >= drive_letters || !drives[drive].mapped) return dos_invalid_drive;
    struct statvfs fs;
    if (call_host_free_space(drives[drive].root.c_str(), &fs) != 0) return dos_invalid_drive;
    unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    if (bytes > largest_free) bytes = largest_free;
    *free_bytes = static_cast<uint32_t>(bytes);
    return dos_ok;
}

uint32_t dos_get_critical_handler() {
    return critical_handler;
}

void dos_set_critical_handler(uint32_t handler) {
    critical_handler = handler;
}

uint32_t dos_ignoring_critical_handler() {
    return ignoring_handler;
}

// The lock is on the directory, not on the file: the file may be missing, and a COPY over it
// puts a new file in its place, which a lock on the old one would not cover. The descriptor stays
// open (and out of the programs this one starts) until the program ends, which frees the lock.
int lock_directory_of(const char* name, int wait) {
    hand_over_all();
    Resolved r = resolve(name);
    if (r.error || r.device) return 1;
    int fd = open(r.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 1;
    int done;
    do
        done = flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    while (done != 0 && errno == EINTR);
    if (done == 0) return 1;
    int busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? 0 : 1;
}
uint32_t host_free_space_handler() {
    return free_space_handler;
}
