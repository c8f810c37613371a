// Creating, writing and replacing files beneath a drive's directory, and the question whether a
// batch file this program wrote may be run.
//
// On Linux the programs run as root at boot over directories other users may write. A name is
// therefore never handed to the kernel as a path that another user could steer between a check
// and its use: the directory that holds an entry is opened from a handle on the drive's own
// directory with openat2 (RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV), or, on a
// kernel without it, one directory at a time without following links and on the drive's file
// system only; the entry itself is then reached relative to that handle and never followed.
// A file that is replaced becomes a new file of ours: truncating in place another user's file,
// or one with a second name, would write through a name someone else chose.
#include "platform/host/host.h"
#include "platform/host/host_paths.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The files this program created or emptied last, each held by a descriptor of its own above
// the DOS handles, so that its inode cannot go to another file while it is remembered.
constexpr int created_kept = 16;
int created_files[created_kept] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int created_next = 0;

void note_created(int fd) {
    int held = fcntl(fd, F_DUPFD_CLOEXEC, 256);
    if (held < 0) return;
    int& slot = created_files[created_next];
    if (slot >= 0) close(slot);
    slot = held;
    created_next = (created_next + 1) % created_kept;
}

bool created_here(const struct stat& st) {
    for (int held : created_files) {
        struct stat mine;
        if (held >= 0 && fstat(held, &mine) == 0 && mine.st_dev == st.st_dev &&
            mine.st_ino == st.st_ino)
            return true;
    }
    return false;
}

// The walk one directory at a time, for kernels without openat2: no part may be a link, "." or
// ".." (the name services never give one), and every part lies on the drive's file system.
int open_step_by_step(int root, const std::string& below) {
    struct stat top;
    if (fstat(root, &top) != 0) return -1;
    int fd = openat(root, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t start = 0;
    while (fd >= 0 && start < below.size()) {
        size_t end = below.find('/', start);
        if (end == std::string::npos) end = below.size();
        std::string part = below.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (part == "." || part == "..") {
            close(fd);
            errno = EXDEV;
            return -1;
        }
        int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int saved = errno;
        close(fd);
        errno = saved;
        fd = next;
        struct stat st;
        if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_dev != top.st_dev)) {
            close(fd);
            errno = EXDEV;
            fd = -1;
        }
    }
    return fd;
}

// A name for a new file beside the one it is to replace, not yet taken.
int create_beside(int directory, mode_t mode, char* name, size_t room) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        snprintf(name, room, ".doshost-new.%d.%u", static_cast<int>(getpid()), counter++);
        int fd = openat(directory, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Puts a new file of ours in the entry's place; the old file and its other names stay as they
// were. The new file is whole from the start (empty), so nobody ever sees a half-made entry.
int replace_entry(int directory, const std::string& entry, mode_t mode) {
    char name[64];
    int fd = create_beside(directory, mode, name, sizeof name);
    if (fd < 0) return -1;
    if (renameat(directory, name, directory, entry.c_str()) != 0) {
        int saved = errno;
        unlinkat(directory, name, 0);
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Whether no other user can change a directory or any directory above it: each is ours or
// root's, and one that others may write is sticky (they cannot rename or remove our entries).
bool directories_private(int directory) {
    int fd = openat(directory, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    uid_t me = geteuid();
    for (int depth = 0; fd >= 0 && depth < 4096; ++depth) {
        struct stat st;
        if (fstat(fd, &st) != 0) break;
        bool owned = st.st_uid == 0 || st.st_uid == me;
        bool shut = !(st.st_mode & (S_IWGRP | S_IWOTH)) || (st.st_mode & S_ISVTX);
        if (!owned || !shut) break;
        int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat up;
        if (parent < 0 || fstat(parent, &up) != 0) {
            if (parent >= 0) close(parent);
            break;
        }
        close(fd);
        fd = parent;
        if (up.st_dev == st.st_dev && up.st_ino == st.st_ino) {
            close(fd);
            return true; // the top of the host's tree
        }
    }
    if (fd >= 0) close(fd);
    return false;
}

// The directory of a way for an operation of this file: the drive's own handle for an entry in
// its root (no descriptor more is taken, so a file still gets the lowest one free), otherwise
// one opened beneath it; -1 with errno set.
int way_directory(const HostWay& way) {
    return way.below.empty() ? way.root : open_way_directory(way);
}

void end_way_directory(const HostWay& way, int directory) {
    if (directory != way.root) close(directory);
}

} // namespace

mode_t new_file_mode(bool read_only) {
    mode_t mode = read_only ? 0444 : 0666;
    if (geteuid() == 0) mode &= ~static_cast<mode_t>(S_IWGRP | S_IWOTH);
    return mode;
}

int open_way_directory(const HostWay& way) {
    std::string below = way.below.empty() ? "." : way.below;
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    long fd;
    do {
        fd = syscall(SYS_openat2, way.root, below.c_str(), &how, sizeof how);
    } while (fd < 0 && errno == EAGAIN); // the kernel saw a rename race on the way: walk again
    if (fd < 0 && (errno == ENOSYS || errno == EPERM))
        return open_step_by_step(way.root, way.below);
    return static_cast<int>(fd);
}

uint16_t way_error(int error) {
    switch (error) {
    case ENOENT:
        return dos_file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
        return dos_path_not_found;
    case EMFILE:
    case ENFILE:
        return dos_too_many_files;
    case ENOSPC:
    case EIO:
        return dos_write_fault;
    default: // a link, another file system, the way leaving the drive, no permission
        return dos_access_denied;
    }
}

uint16_t check_create_beneath(const HostWay& way) {
    int directory = way_directory(way);
    if (directory < 0) return errno == ENOENT ? dos_path_not_found : way_error(errno);
    struct stat st, dir;
    uint16_t error = dos_ok;
    if (fstatat(directory, way.entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            error = way_error(errno);
        else if (faccessat(directory, ".", W_OK | X_OK, AT_EACCESS) != 0)
            error = dos_access_denied;
    } else if (fstat(directory, &dir) != 0 || !S_ISREG(st.st_mode) || st.st_dev != dir.st_dev ||
               !(st.st_mode & S_IWUSR) ||
               faccessat(directory, way.entry.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) !=
                   0) {
        error = dos_access_denied; // a link, a directory, a mount or a file that may not be written
    }
    end_way_directory(way, directory);
    return error;
}

uint16_t create_beneath(const HostWay& way, bool read_only, int* fd) {
    int directory = way_directory(way);
    if (directory < 0) return errno == ENOENT ? dos_path_not_found : way_error(errno);
    mode_t mode = new_file_mode(read_only);
    const char* entry = way.entry.c_str();
    uint16_t error = dos_access_denied;
    *fd = -1;
    for (int attempt = 0; attempt < 8 && *fd < 0; ++attempt) {
        int made = openat(directory, entry, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (made >= 0) {
            *fd = made;
            break;
        }
        if (errno != EEXIST) {
            error = way_error(errno);
            break;
        }
        // Something is there. Opened without following it and without waiting on a pipe, it is
        // looked at through the descriptor itself, so what is looked at is what is emptied.
        int old = openat(directory, entry, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (old < 0 && errno == ENOENT) continue; // gone meanwhile: create it again
        if (old < 0 && errno == EACCES) break;    // read-only, as DOS refuses it
        if (old < 0 && (errno == ELOOP || errno == EISDIR)) break;
        if (old < 0) {
            error = way_error(errno);
            break;
        }
        struct stat st, dir;
        bool usable = fstat(old, &st) == 0 && fstat(directory, &dir) == 0 && S_ISREG(st.st_mode) &&
                      st.st_dev == dir.st_dev && (st.st_mode & S_IWUSR);
        if (!usable) {
            close(old); // a read-only file, a pipe, a device or a mount stays
            break;
        }
        if (st.st_nlink == 1 && st.st_uid == geteuid()) {
            int flags = fcntl(old, F_GETFL);
            if (flags >= 0) fcntl(old, F_SETFL, flags & ~O_NONBLOCK);
            if (ftruncate(old, 0) != 0) {
                error = way_error(errno);
                close(old);
                break;
            }
            *fd = old;
            break;
        }
        close(old);
        // Another user's file, or one with other names: ours takes its place.
        int made_new = replace_entry(directory, way.entry, mode);
        if (made_new >= 0) {
            *fd = made_new;
            break;
        }
        error = way_error(errno);
        break;
    }
    end_way_directory(way, directory);
    if (*fd < 0) return error;
    note_created(*fd);
    return dos_ok;
}

uint16_t open_for_writing_beneath(const HostWay& way, int flags, int* fd) {
    int directory = way_directory(way);
    if (directory < 0) return errno == ENOENT ? dos_path_not_found : way_error(errno);
    *fd = openat(directory, way.entry.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    int saved = errno;
    struct stat st, dir;
    bool dir_known = fstat(directory, &dir) == 0;
    end_way_directory(way, directory);
    if (*fd < 0) return saved == ELOOP || saved == EISDIR ? dos_access_denied : way_error(saved);
    bool usable = fstat(*fd, &st) == 0 && dir_known && S_ISREG(st.st_mode) &&
                  st.st_dev == dir.st_dev && (st.st_mode & S_IWUSR) && st.st_nlink == 1;
    if (!usable) {
        close(*fd);
        *fd = -1;
        return dos_access_denied;
    }
    int now = fcntl(*fd, F_GETFL);
    if (now >= 0) fcntl(*fd, F_SETFL, now & ~O_NONBLOCK);
    return dos_ok;
}

// ---- Seams of the stand-in ----------------------------------------------------------------------

uint32_t host_new_file_mode(int read_only) {
    return new_file_mode(read_only != 0);
}

uint16_t host_open_place(const char* dos_name, int* directory, char* entry, uint16_t room) {
    host_hand_over_writes(); // the caller looks at the entry on the host
    HostWay way;
    uint16_t error = find_way(dos_name, &way);
    if (error) return error;
    if (way.device || way.entry.empty()) return dos_access_denied;
    if (way.entry.size() + 1 > room) return dos_path_not_found;
    *directory = open_way_directory(way);
    if (*directory < 0) return errno == ENOENT ? dos_path_not_found : way_error(errno);
    memcpy(entry, way.entry.c_str(), way.entry.size() + 1);
    return dos_ok;
}

namespace {

// Whether the entry a name leads to lies in directories no other user can change and, with
// made_here, is a file of ours alone that this program created or emptied and that is still it.
bool private_place_of(const char* name, bool made_here) {
    HostWay way;
    if (find_way(name, &way) != dos_ok || way.device || way.entry.empty()) return false;
    int directory = open_way_directory(way);
    if (directory < 0) return false;
    struct stat st;
    bool own =
        !made_here || (fstatat(directory, way.entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                       !(st.st_mode & (S_IWGRP | S_IWOTH)) && st.st_nlink == 1 && created_here(st));
    bool kept = own && directories_private(directory);
    close(directory);
    return kept;
}

} // namespace

int place_private(const char* name) {
    return private_place_of(name, false);
}

int created_file_private(const char* name) {
    return private_place_of(name, true);
}
