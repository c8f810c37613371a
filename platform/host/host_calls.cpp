// The table of host calls the file services make (see host_calls.h), and its seam for tests.
#include "platform/host/host_calls.h"

#include <cstring>
#include <unistd.h>

namespace {

ssize_t real_read(int fd, void* bytes, size_t count) {
    return read(fd, bytes, count);
}

ssize_t real_pread(int fd, void* bytes, size_t count, off_t at) {
    return pread(fd, bytes, count, at);
}

ssize_t real_write(int fd, const void* bytes, size_t count, off_t at) {
    return at < 0 ? write(fd, bytes, count) : pwrite(fd, bytes, count, at);
}

// The host tells a full disk at the write (or at the reserving of room) itself.
uint16_t real_room(int, uint16_t count) {
    return count;
}

int real_free_space(const char* path, struct statvfs* fs) {
    return statvfs(path, fs);
}

template <typename F> HostCall row(F f) {
    return reinterpret_cast<HostCall>(f);
}

} // namespace

HostCallRow host_calls[host_call_count] = {
    {"create", row(create_beneath), row(create_beneath)},
    {"open", row(open_existing), row(open_existing)},
    {"read", row(real_read), row(real_read)},
    {"pread", row(real_pread), row(real_pread)},
    {"write", row(real_write), row(real_write)},
    {"room", row(real_room), row(real_room)},
    {"free_space", row(real_free_space), row(real_free_space)},
};

int host_replace_call(const char* name, HostCall replacement) {
    for (HostCallRow& call : host_calls) {
        if (strcmp(call.name, name) != 0) continue;
        call.current = replacement ? replacement : call.real;
        return 1;
    }
    return 0;
}

HostCall host_real_call(const char* name) {
    for (const HostCallRow& call : host_calls)
        if (strcmp(call.name, name) == 0) return call.real;
    return nullptr;
}

void host_restore_calls() {
    for (HostCallRow& call : host_calls)
        call.current = call.real;
}
