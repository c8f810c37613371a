// The way to an entry that the host backend creates, writes, replaces or erases: inside the
// backend only. The name services (host_names.cpp) find the entry's host spelling; the
// operations here reach it from a handle on its drive's directory, so the kernel walks the way
// and refuses it where it leaves the drive, passes a symbolic link or enters another file system.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// Where a DOS name lies on its drive, as the name services found it.
struct HostWay {
    int root;          // handle on the drive's directory (not to be closed)
    std::string below; // the directories from the root to the entry, "/"-separated ("" for none)
    std::string entry; // the entry's host name, as found or as written (empty: the directory)
    bool device;       // the name is the null device
};

// The way to a DOS name on its drive; a DOS error code (host_names.cpp).
uint16_t find_way(const char* dos_name, HostWay* way);

// Opens (read-only) the directory a way leads through, beneath its drive; -1 with errno set.
int open_way_directory(const HostWay& way);
// The DOS error code of a refused or failed walk or operation.
uint16_t way_error(int error);
// Creates the entry of a way as a new empty file of ours (read-only with read_only), or empties
// the file there when it is already ours alone; another user's file, one with other names, or
// one replaced meanwhile is replaced by a new file. A read-only file, a directory, a link or
// anything but a regular file stays: access denied. *fd receives a read-write descriptor.
uint16_t create_beneath(const HostWay& way, bool read_only, int* fd);
// What create_beneath would answer for the way, creating and changing nothing: dos_ok where it
// would make or empty a file there, else the error it would give.
uint16_t check_create_beneath(const HostWay& way);
// Opens the existing regular file of a way for writing (flags O_WRONLY or O_RDWR): never
// through a link, never a read-only file nor one that has other names.
uint16_t open_for_writing_beneath(const HostWay& way, int flags, int* fd);
// The permissions of a file this program makes: what DOS asks, less what the process's mask
// takes, and as root never writable by another user.
mode_t new_file_mode(bool read_only);
