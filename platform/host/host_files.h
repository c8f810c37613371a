// What the file services of the host backend share among their rooms; inside the backend only.
//
//   host_names.cpp        the drive map and name resolution, erasing and renaming by name;
//                         wildcards and the directory form of a name (host_dos_names.h)
//   host_handles.cpp      open handles: create, open, read (through a buffer), write, seek, close
//   host_held_writes.cpp  writes held back as DOS's disk buffers hold them, and the room for them
//   host_search.cpp       directory searches (dos_find_first, dos_find_next)
//   host_space.cpp        free space, the critical-error handler and the lock on a directory
//   host_calls.cpp        the table of host calls the services make, which a test may replace
//   host_paths.cpp        creating and writing beneath a drive's directory
#pragma once

#include "platform/host/host_paths.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace host_fs {

constexpr int drive_letters = 26;
constexpr int handle_limit = 255; // DOS handles fit in one byte; FFh is "unused"

// ---- Drives and names (host_names.cpp) ---------------------------------------------------------

// One drive letter of the stand-in machine.
struct Drive {
    bool mapped;                      // the letter names a host directory
    std::string root;                 // host directory of the drive's root, without a final "/"
    std::vector<std::string> current; // host names of the current directory below the root
    int handle;                       // the root's directory, opened when the map was read
};

extern Drive drives[drive_letters];
extern uint8_t current_drive;

// Where a DOS name leads on the host.
struct Resolved {
    uint16_t error;   // DOS error code; the rest is valid only when 0
    std::string dir;  // existing host directory that holds the entry
    std::string name; // the entry's host name (as found, or as written); empty: the directory
    bool exists;      // the entry exists (a directory or anything else)
    int device;       // the device the name is (host_device_named), 0 for a file
    int drive;        // the drive the name lies on
    bool root;        // dir is the drive's root

    std::string path() const;
};

// Reads the drive settings once: the map, the starting drive and its current directory.
void load_drives();
// Where a DOS name leads: its drive, its directory found regardless of case, its entry.
Resolved resolve(const char* dos_name);
// A host path of a directory and a name in it.
std::string join(const std::string& dir, const std::string& name);
bool is_directory(const std::string& path);
// Finds an entry of a host directory by name: the exact spelling first, otherwise the first name
// (in byte order) that equals it regardless of case.
bool find_entry(const std::string& dir, const std::string& name, std::string* found);
std::string upper(std::string text);
// Characters DOS refuses in a file name it creates: wildcards, redirection and pipe signs.
bool valid_name_character(unsigned char c);
bool valid_new_name(const std::string& name);
// A NAME.COM or NAME.EXE that is missing may stand for the executable host file NAME.
bool find_host_program(const Resolved& r, std::string* path);
// The DOS error code of a failed host call on a file.
uint16_t error_of(int error);

// ---- Open handles (host_handles.cpp) -----------------------------------------------------------

// The buffer of a handle opened for reading only: the file pointer lives here, not in the host.
struct ReadCache {
    bool on;
    uint64_t position; // the handle's file pointer
    uint64_t start;    // offset in the file of the first byte held
    uint32_t held;     // bytes held from start on
    std::unique_ptr<char[]> bytes;
};

// The bytes written through a handle and not yet handed to the host, and the room the host keeps
// for the file's bytes. While bytes are held, the host's file pointer stands at the first of them.
struct WriteBehind {
    bool on;             // writes through the handle may be held
    bool reserved;       // room was reserved, maybe beyond the end of the file
    uint32_t held;       // bytes held
    uint64_t start;      // offset in the file of the first byte held
    uint64_t room_start; // the host has room for the file's bytes from here ...
    uint64_t room_end;   // ... up to here (none when equal)
    uint16_t error;      // a hand-over failed: every later write and the close report it
    std::unique_ptr<char[]> bytes;
};

// Everything known of one DOS handle; the handle is the index of its record and the host
// descriptor both.
struct OpenHandle {
    bool known;   // handed out here (or one of 0 to 2)
    bool regular; // a regular file, whose device and inode follow
    dev_t device;
    ino_t inode;
    ReadCache cache;
    WriteBehind behind;
};

extern OpenHandle handles[handle_limit];

// Whether two handles reach the same host file.
bool same_file(uint16_t a, uint16_t b);
// Whether a host descriptor is a regular file.
bool is_regular(int fd);
// A file changed through one handle: the buffers of the others on it no longer hold its bytes.
void file_changed(uint16_t handle);

// ---- Held writes (host_held_writes.cpp) --------------------------------------------------------

// Writes through the handle may be held from now on.
void start_write_behind(uint16_t handle);
// Hands over what a handle holds, gives back its room, and writes through it straight from now
// on; what it reports is kept.
void stop_write_behind(uint16_t handle);
// The handle is done with: the error it had goes too.
void drop_write_behind(uint16_t handle);
// Holds count bytes written through a handle; false when they must go straight to the host.
bool hold(uint16_t handle, const char* bytes, uint16_t count);
// Hands the bytes held for a handle to the host and leaves its file pointer after them.
void hand_over(uint16_t handle);
// Hands over what every handle on the file of a handle holds (its own included).
void hand_over_file(uint16_t handle);
// Hands over what the other handles on the file of a handle hold, so that writes land in order.
void hand_over_others(uint16_t handle);
void hand_over_all();
// The handles on the file of a handle no longer know of room in it.
void forget_room_of_file(uint16_t handle);
// Hands over everything and gives back the room reserved beyond the ends of files.
void release_all_room();
// A host write of a file at an offset (-1: at the file pointer), through the table of calls.
ssize_t host_write(uint16_t handle, const char* bytes, size_t count, off_t at);

} // namespace host_fs
