// The file faults tests inject: each is a replacement of one host call of the file services
// (host_calls.h), so that a new fault is a new replacement here and no service changes.
#include "platform/host/host.h"
#include "platform/host/host_calls.h"
#include "platform/platform.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint16_t create_error = 0;
uint16_t open_error = 0;
uint32_t room_left = 0;
uint32_t readable_end = 0;   // reads of files fail from this offset on
uint32_t writable_bytes = 0; // bytes the host still writes to files before a write fault

bool is_file(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

template <typename F> HostCall as_call(F f) {
    return reinterpret_cast<HostCall>(f);
}

uint16_t failing_create(const HostWay&, bool, int*) {
    host_replace_call("create", nullptr); // only the one create fails
    return create_error;
}

uint16_t failing_open(const char*, const char*, int, int*) {
    host_replace_call("open", nullptr);
    return open_error;
}

uint16_t limited_room(int fd, uint16_t count) {
    if (!is_file(fd)) return count; // a device or pipe has no disk behind it
    uint16_t taken = room_left < count ? static_cast<uint16_t>(room_left) : count;
    room_left -= taken;
    return taken;
}

int limited_free_space(const char* path, struct statvfs* fs) {
    int done = reinterpret_cast<FreeSpaceCall>(host_real_call("free_space"))(path, fs);
    unsigned long long bytes = static_cast<unsigned long long>(fs->f_bavail) * fs->f_frsize;
    if (done == 0 && bytes > room_left) {
        fs->f_bavail = room_left;
        fs->f_frsize = 1;
    }
    return done;
}

// The bytes of count from an offset that lie before the first bad one; -1 (errno EIO) when none.
ssize_t readable(uint64_t at, size_t count) {
    if (at >= readable_end) {
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(at + count > readable_end ? readable_end - at : count);
}

ssize_t limited_read(int fd, void* bytes, size_t count) {
    off_t here = lseek(fd, 0, SEEK_CUR);
    if (here >= 0 && is_file(fd)) {
        ssize_t fits = readable(static_cast<uint64_t>(here), count);
        if (fits < 0) return fits;
        count = static_cast<size_t>(fits);
    }
    return read(fd, bytes, count);
}

ssize_t limited_pread(int fd, void* bytes, size_t count, off_t at) {
    ssize_t fits = readable(static_cast<uint64_t>(at), count);
    if (fits < 0) return fits;
    return pread(fd, bytes, static_cast<size_t>(fits), at);
}

ssize_t limited_write(int fd, const void* bytes, size_t count, off_t at) {
    WriteCall real = reinterpret_cast<WriteCall>(host_real_call("write"));
    if (!is_file(fd)) return real(fd, bytes, count, at);
    if (writable_bytes == 0) {
        errno = EIO;
        return -1;
    }
    if (count > writable_bytes) count = writable_bytes;
    ssize_t n = real(fd, bytes, count, at);
    if (n > 0) writable_bytes -= static_cast<uint32_t>(n);
    return n;
}

} // namespace

void host_fail_next_create(uint16_t error) {
    create_error = error;
    host_replace_call("create", error ? as_call(failing_create) : nullptr);
}

void host_fail_next_open(uint16_t error) {
    open_error = error;
    host_replace_call("open", error ? as_call(failing_open) : nullptr);
}

void host_set_disk_room(uint32_t bytes) {
    room_left = bytes;
    host_replace_call("room", as_call(limited_room));
    host_replace_call("free_space", as_call(limited_free_space));
}

void host_fail_reads_from(uint32_t offset) {
    readable_end = offset;
    host_replace_call("read", as_call(limited_read));
    host_replace_call("pread", as_call(limited_pread));
}

void host_fail_writes_after(uint32_t bytes) {
    writable_bytes = bytes;
    host_replace_call("write", as_call(limited_write));
}

void host_clear_file_faults() {
    host_restore_calls();
}
