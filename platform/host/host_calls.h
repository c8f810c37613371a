// The host calls the file services make, one row each of a table, so that a test can put its own
// function in the place of one call by name (host_replace_call) and the services never know.
// Inside the backend only; a row's type is the one of its caller below.
#pragma once

#include "platform/host/host.h"
#include "platform/host/host_paths.h"

#include <cstdint>
#include <sys/statvfs.h>
#include <sys/types.h>

// One host call: its name, the real function and the one in force.
struct HostCallRow {
    const char* name;
    HostCall real;
    HostCall current;
};

enum HostCallIndex {
    call_create,     // makes or empties the file of a way (create_beneath)
    call_open,       // opens an existing file by DOS name and host path with open()'s flags
    call_read,       // read() of a file at its pointer
    call_pread,      // pread() of a file at an offset
    call_write,      // write() (at -1) or pwrite() of a file
    call_room,       // how many of count bytes written to a file the disk still takes
    call_free_space, // statvfs() of a drive's directory
    host_call_count
};

extern HostCallRow host_calls[host_call_count];

using CreateCall = uint16_t (*)(const HostWay& way, bool read_only, int* fd);
using OpenCall = uint16_t (*)(const char* dos_name, const char* host_path, int flags, int* fd);
using ReadCall = ssize_t (*)(int fd, void* bytes, size_t count);
using PreadCall = ssize_t (*)(int fd, void* bytes, size_t count, off_t at);
using WriteCall = ssize_t (*)(int fd, const void* bytes, size_t count, off_t at);
using RoomCall = uint16_t (*)(int fd, uint16_t count);
using FreeSpaceCall = int (*)(const char* path, struct statvfs* fs);

inline uint16_t call_host_create(const HostWay& way, bool read_only, int* fd) {
    return reinterpret_cast<CreateCall>(host_calls[call_create].current)(way, read_only, fd);
}
inline uint16_t call_host_open(const char* dos_name, const char* host_path, int flags, int* fd) {
    return reinterpret_cast<OpenCall>(host_calls[call_open].current)(dos_name, host_path, flags,
                                                                     fd);
}
inline ssize_t call_host_read(int fd, void* bytes, size_t count) {
    return reinterpret_cast<ReadCall>(host_calls[call_read].current)(fd, bytes, count);
}
inline ssize_t call_host_pread(int fd, void* bytes, size_t count, off_t at) {
    return reinterpret_cast<PreadCall>(host_calls[call_pread].current)(fd, bytes, count, at);
}
inline ssize_t call_host_write(int fd, const void* bytes, size_t count, off_t at) {
    return reinterpret_cast<WriteCall>(host_calls[call_write].current)(fd, bytes, count, at);
}
inline uint16_t call_host_room(int fd, uint16_t count) {
    return reinterpret_cast<RoomCall>(host_calls[call_room].current)(fd, count);
}
inline int call_host_free_space(const char* path, struct statvfs* fs) {
    return reinterpret_cast<FreeSpaceCall>(host_calls[call_free_space].current)(path, fs);
}

// The real functions of the rows that are the backend's own (host_handles.cpp).
uint16_t open_existing(const char* dos_name, const char* host_path, int flags, int* fd);
