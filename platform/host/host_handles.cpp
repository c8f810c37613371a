// Open handles of the stand-in machine: create, open, read, write, cut, seek, close, duplicate.
//
// DOS handles are host file descriptors; only descriptors handed out here (and 0 to 2) are valid,
// and everything known of one lives in its record. A file opened for reading only is read
// through a buffer of its own: a program that reads a line at a time, seeking back to where each
// line ended, costs one host read per buffer, not several per line. A write through any handle
// to the same file empties the buffer. Writes to a regular file opened for writing are held back
// (host_held_writes.cpp).
#include "platform/host/host.h"
#include "platform/host/host_calls.h"
#include "platform/host/host_files.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace host_fs;

OpenHandle host_fs::handles[handle_limit];

namespace {

// Standard input, output and error are open when the program starts.
const bool standard_handles_known = [] {
    for (int h = 0; h < 3; ++h)
        handles[h].known = true;
    return true;
}();

constexpr uint16_t dos_invalid_function = 1;
constexpr uint16_t dos_read_fault = 30;
constexpr uint16_t dos_invalid_access = 12;
constexpr uint32_t read_cache_size = 64 * 1024;

uint8_t cached_list[handle_limit]; // the handles that have a buffer, in no order
int cached_handles = 0;

// A read that failed on the host: a bad sector is a read fault.
uint16_t read_error_of(int error) {
    return error == EIO ? dos_read_fault : error_of(error);
}

bool valid_handle(uint16_t handle) {
    return handle < handle_limit && handles[handle].known;
}

void track_handle(uint16_t handle, bool read_only, bool hold_writes);

// Hands out a host descriptor as a DOS handle; hold_writes lets writes to a regular file be held.
uint16_t take_handle(int fd, uint16_t* handle, bool read_only = false, bool hold_writes = false) {
    if (fd < 0) return error_of(errno);
    if (fd >= handle_limit) {
        close(fd);
        return dos_too_many_files;
    }
    handles[fd].known = true;
    track_handle(static_cast<uint16_t>(fd), read_only, hold_writes);
    *handle = static_cast<uint16_t>(fd);
    return dos_ok;
}

// Stops buffering a handle; with sync the host file pointer is put where the handle's is.
void stop_read_cache(uint16_t handle, bool sync) {
    ReadCache& cache = handles[handle].cache;
    if (!cache.on) return;
    if (sync) lseek(handle, static_cast<off_t>(cache.position), SEEK_SET);
    cache.on = false;
    cache.held = 0;
    for (int i = 0; i < cached_handles; ++i) {
        if (cached_list[i] != handle) continue;
        cached_list[i] = cached_list[--cached_handles];
        break;
    }
}

// Notes the host file of a new handle; a regular file opened for reading only gets a buffer, one
// opened for writing may hold its writes.
void track_handle(uint16_t handle, bool read_only, bool hold_writes) {
    stop_read_cache(handle, false);
    drop_write_behind(handle);
    struct stat st;
    OpenHandle& file = handles[handle];
    file.regular = fstat(handle, &st) == 0 && S_ISREG(st.st_mode);
    if (!file.regular) return;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    // Created anew or opened, the file may have lost the room other handles reserved in it.
    forget_room_of_file(handle);
    if (hold_writes && !read_only && handle > 2) start_write_behind(handle);
    if (!read_only) return;
    ReadCache& cache = file.cache;
    if (!cache.bytes) cache.bytes.reset(new char[read_cache_size]);
    off_t here = lseek(handle, 0, SEEK_CUR);
    cache.on = true;
    cache.position = here > 0 ? static_cast<uint64_t>(here) : 0;
    cache.start = 0;
    cache.held = 0;
    cached_list[cached_handles++] = static_cast<uint8_t>(handle);
}

// The handle is closed or given another file: nothing of the old one stays in its record.
void forget_handle(uint16_t handle) {
    stop_read_cache(handle, false);
    drop_write_behind(handle);
    handles[handle].regular = false;
}

// A read through a handle's buffer, refilled by one host read where the bytes asked lie outside.
uint16_t cached_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    ReadCache& cache = handles[handle].cache;
    uint64_t here = cache.position;
    char* out = static_cast<char*>(buffer);
    uint16_t got = 0;
    while (got < count) {
        if (here < cache.start || here >= cache.start + cache.held) {
            ssize_t n;
            do {
                n = call_host_pread(handle, cache.bytes.get(), read_cache_size,
                                    static_cast<off_t>(here));
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                cache.held = 0;
                if (got == 0) return read_error_of(errno);
                break;
            }
            cache.start = here;
            cache.held = static_cast<uint32_t>(n);
            if (n == 0) break;
        }
        uint64_t left = cache.start + cache.held - here;
        uint16_t take = static_cast<uint16_t>(std::min<uint64_t>(left, count - got));
        memcpy(out + got, cache.bytes.get() + (here - cache.start), take);
        got = static_cast<uint16_t>(got + take);
        here += take;
    }
    cache.position = here;
    *done = got;
    return dos_ok;
}

// The name a create makes, resolved into r: a new name ends at a blank, as DOS reads it
// ("OUT3.TXT extra" creates OUT3.TXT).
std::string name_to_create(const char* name, Resolved* r) {
    *r = resolve(name);
    std::string written = name;
    size_t blank = written.find(' ', written.find_last_of("\\/:") + 1);
    if (r->error == dos_ok && !r->exists && blank != std::string::npos && blank > 0) {
        written.resize(blank);
        *r = resolve(written.c_str());
    }
    return written;
}

} // namespace

bool host_fs::same_file(uint16_t a, uint16_t b) {
    const OpenHandle& x = handles[a];
    const OpenHandle& y = handles[b];
    return a == b || (x.regular && y.regular && x.device == y.device && x.inode == y.inode);
}

bool host_fs::is_regular(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A file changed through one handle: the buffers of the others on it no longer hold its bytes.
void host_fs::file_changed(uint16_t handle) {
    if (cached_handles == 0 || !handles[handle].regular) return;
    for (int i = 0; i < cached_handles; ++i) {
        uint8_t h = cached_list[i];
        if (h != handle && same_file(h, handle)) handles[h].cache.held = 0;
    }
}

uint16_t dos_create_file(const char* name, uint8_t attributes, uint16_t* handle) {
    hand_over_all();
    Resolved r;
    std::string written = name_to_create(name, &r);
    if (r.error) return r.error;
    if (r.device) return take_handle(host_open_device(r.device, O_WRONLY), handle);
    if (r.name.empty()) return dos_path_not_found;
    if (!r.exists && !valid_new_name(r.name)) return dos_path_not_found;
    // DOS has no links: a file created (or emptied) is the entry itself, beneath the drive, never
    // what a link on the way or in its place points to, which may lie outside the drive.
    HostWay way;
    uint16_t error = find_way(written.c_str(), &way);
    if (error) return error;
    int fd = -1;
    error = call_host_create(way, attributes & attribute_read_only, &fd);
    if (error) return error;
    error = take_handle(fd, handle, false, true);
    if (error == dos_ok) file_changed(*handle); // emptied
    return error;
}

uint16_t dos_check_create(const char* name) {
    Resolved r;
    std::string written = name_to_create(name, &r);
    if (r.error) return r.error;
    if (r.device) return dos_ok;
    if (r.name.empty()) return dos_path_not_found;
    if (!r.exists && !valid_new_name(r.name)) return dos_path_not_found;
    // The way the create itself would take: beneath the drive, through no link.
    HostWay way;
    uint16_t error = find_way(written.c_str(), &way);
    if (error) return error;
    return check_create_beneath(way);
}

uint16_t dos_open_file(const char* name, uint8_t access, uint16_t* handle) {
    int flags;
    switch (access & 7) {
    case access_read:
        flags = O_RDONLY;
        break;
    case access_write:
        flags = O_WRONLY;
        break;
    case access_both:
        flags = O_RDWR;
        break;
    default:
        return dos_invalid_access;
    }
    hand_over_all();
    Resolved r = resolve(name);
    if (r.error) return r.error;
    if (r.device) return take_handle(host_open_device(r.device, flags), handle);
    if (r.name.empty()) return dos_access_denied; // the name ends in a directory
    if (!r.exists) return dos_file_not_found;
    std::string path = r.path();
    if (is_directory(path)) return dos_access_denied;
    int fd = -1;
    uint16_t error = call_host_open(name, path.c_str(), flags, &fd);
    if (error) return error;
    return flags == O_RDONLY ? take_handle(fd, handle, true, false)
                             : take_handle(fd, handle, false, true);
}

// Reading follows a link; writing reaches the file beneath the drive, as creating does.
uint16_t open_existing(const char* dos_name, const char* host_path, int flags, int* fd) {
    if (flags == O_RDONLY) {
        *fd = open(host_path, flags);
        return *fd < 0 ? error_of(errno) : dos_ok;
    }
    HostWay way;
    uint16_t error = find_way(dos_name, &way);
    if (error) return error;
    return open_for_writing_beneath(way, flags, fd);
}

uint16_t dos_close_file(uint16_t handle) {
    if (!valid_handle(handle)) return dos_invalid_handle;
    stop_write_behind(handle);
    uint16_t error = handles[handle].behind.error; // the last bytes held may not have landed
    handles[handle].known = false;
    forget_handle(handle);
    close(handle);
    return error;
}

uint16_t dos_read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    if (!valid_handle(handle)) return dos_invalid_handle;
    hand_over_file(handle);
    if (handles[handle].cache.on) return cached_read(handle, buffer, count, done);
    ssize_t n;
    do {
        n = call_host_read(handle, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return read_error_of(errno);
    *done = static_cast<uint16_t>(n);
    return dos_ok;
}

uint16_t dos_write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    if (!valid_handle(handle)) return dos_invalid_handle;
    WriteBehind& behind = handles[handle].behind;
    if (behind.error) return behind.error;
    hand_over_others(handle);      // what other handles on the file hold was written first
    if (count == 0) return dos_ok; // nothing to write; dos_cut_file cuts
    uint16_t allowed = call_host_room(handle, count);
    const char* bytes = static_cast<const char*>(buffer);
    if (behind.on && allowed > 0 && hold(handle, bytes, allowed)) {
        file_changed(handle);
        *done = allowed;
        return dos_ok;
    }
    // Straight to the host, after what the handle holds.
    hand_over(handle);
    if (behind.error) return behind.error;
    uint16_t written = 0;
    while (written < allowed) {
        ssize_t n = host_write(handle, bytes + written, allowed - written, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ENOSPC) break; // a full disk: DOS reports the bytes that went
        if (n < 0) {
            *done = written;
            return error_of(errno);
        }
        if (n == 0) break;
        written = static_cast<uint16_t>(written + n);
    }
    if (written > 0) file_changed(handle);
    *done = written;
    return dos_ok;
}

uint16_t dos_cut_file(uint16_t handle) {
    if (!valid_handle(handle)) return dos_invalid_handle;
    WriteBehind& behind = handles[handle].behind;
    if (behind.error) return behind.error;
    hand_over_file(handle); // what any handle on the file holds lands before the cut
    if (behind.error) return behind.error;
    if (!is_regular(handle)) return dos_ok; // a device has no length to cut
    off_t here = lseek(handle, 0, SEEK_CUR);
    if (here < 0 || ftruncate(handle, here) != 0) return error_of(errno);
    forget_room_of_file(handle);
    file_changed(handle);
    return dos_ok;
}

uint16_t dos_seek_file(uint16_t handle, uint8_t origin, int32_t offset, uint32_t* position) {
    if (!valid_handle(handle)) return dos_invalid_handle;
    hand_over_file(handle); // the file's end, or the bytes at the new position, are asked for
    int whence;
    switch (origin) {
    case seek_from_start:
        whence = SEEK_SET;
        break;
    case seek_from_current:
        whence = SEEK_CUR;
        break;
    case seek_from_end:
        whence = SEEK_END;
        break;
    default:
        return dos_invalid_function;
    }
    ReadCache& cache = handles[handle].cache;
    if (cache.on && whence != SEEK_END) {
        // Only the handle's own file pointer moves; the host is asked when bytes are read.
        int64_t at = (whence == SEEK_CUR ? static_cast<int64_t>(cache.position) : 0) + offset;
        if (at < 0) return dos_invalid_function;
        cache.position = static_cast<uint64_t>(at);
        if (position) *position = at > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(at);
        return dos_ok;
    }
    off_t at = lseek(handle, offset, whence);
    if (cache.on && at >= 0) cache.position = static_cast<uint64_t>(at);
    if (at < 0 && errno == ESPIPE) at = 0; // a device or pipe stays where it is, as on DOS
    if (at < 0) return dos_invalid_function;
    if (position) *position = at > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(at);
    return dos_ok;
}

uint16_t dos_duplicate_handle(uint16_t handle, uint16_t* copy) {
    if (!valid_handle(handle)) return dos_invalid_handle;
    // Duplicates share one file pointer, which must then be the host's.
    stop_read_cache(handle, true);
    stop_write_behind(handle);
    return take_handle(dup(handle), copy);
}

uint16_t dos_force_handle(uint16_t handle, uint16_t target) {
    if (!valid_handle(handle) || target >= handle_limit) return dos_invalid_handle;
    if (handle == target) return dos_ok;
    stop_read_cache(handle, true);
    stop_write_behind(handle);
    // The file target referred to is closed: what it held goes first, and a failure of that
    // is what the force reports.
    stop_write_behind(target);
    uint16_t error = handles[target].behind.error;
    if (dup2(handle, target) < 0) return error_of(errno);
    handles[target].known = true;
    track_handle(target, false, false);
    return error;
}
