// Directory listings of a drive's tree on the stand-in machine.
//
// A walk must never leave the drive: every directory is opened relative to its parent's open
// descriptor without following a symbolic link, and must lie on the file system (and the mount)
// of the drive's root, checked on the opened directory itself, so that a directory swapped for
// a link or a mount while the walk runs is refused rather than entered.
#include "platform/host/host.h"
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A listing's state as the host keeps it.
struct HostListing {
    DIR* directory;   // the open directory
    dev_t device;     // file system of the drive's root
    uint64_t mount;   // mount of the drive's root
    bool mount_known; // the kernel told the mount
};
static_assert(sizeof(HostListing) <= sizeof(DosDirectoryListing::state));
static_assert(alignof(HostListing) <= 8);

HostListing* state_of(DosDirectoryListing* listing) {
    return reinterpret_cast<HostListing*>(listing->state);
}

const HostListing* state_of(const DosDirectoryListing* listing) {
    return reinterpret_cast<const HostListing*>(listing->state);
}

uint16_t error_of_open(int error) {
    if (error == ENOENT || error == ENOTDIR || error == ELOOP) return dos_path_not_found;
    if (error == EMFILE || error == ENFILE) return dos_too_many_files;
    return dos_access_denied;
}

// The mount an entry lies on (relative to the directory dir; an empty name: dir itself).
bool mount_of(int dir, const char* name, uint64_t* mount) {
    struct statx sx;
    int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    if (statx(dir, name, flags, STATX_MNT_ID, &sx) != 0) return false;
    if (!(sx.stx_mask & STATX_MNT_ID)) return false;
    *mount = sx.stx_mnt_id;
    return true;
}

// Whether an entry on a file system and mount is on the drive's own.
bool same_file_system(const HostListing* drive, dev_t device, bool mount_known, uint64_t mount) {
    if (device != drive->device) return false;
    return !drive->mount_known || !mount_known || mount == drive->mount;
}

// Starts the listing of an opened directory that belongs to the drive described by drive.
uint16_t start_listing(int fd, const HostListing* drive, DosDirectoryListing* listing,
                       DosDirectoryEntry* entry) {
    DIR* directory = fdopendir(fd);
    if (!directory) {
        close(fd);
        return dos_too_many_files;
    }
    new (listing->state) HostListing{directory, drive->device, drive->mount, drive->mount_known};
    return dos_list_next(listing, entry);
}

} // namespace

uint16_t dos_list_root(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    char root[PATH_MAX];
    uint16_t error = host_resolve_name("\\", root, sizeof root);
    if (error) return error;
    int fd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return error_of_open(errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return dos_path_not_found;
    }
    HostListing drive{nullptr, st.st_dev, 0, false};
    drive.mount_known = mount_of(fd, "", &drive.mount);
    return start_listing(fd, &drive, listing, entry);
}

uint16_t dos_list_subdirectory(const DosDirectoryListing* parent, const char* name,
                               DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    host_hand_over_writes();
    const HostListing* drive = state_of(parent);
    int fd = openat(dirfd(drive->directory), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return error_of_open(errno);
    struct stat st;
    uint64_t mount = 0;
    bool mount_known = mount_of(fd, "", &mount);
    if (fstat(fd, &st) != 0 || !same_file_system(drive, st.st_dev, mount_known, mount)) {
        close(fd);
        return dos_path_not_found;
    }
    return start_listing(fd, drive, listing, entry);
}

uint16_t dos_list_next(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    HostListing* state = state_of(listing);
    int dir = dirfd(state->directory);
    while (dirent* e = readdir(state->directory)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        if (fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue; // gone meanwhile
        entry->attributes = attribute_normal;
        if (S_ISLNK(st.st_mode)) {
            entry->kind = entry_link;
        } else if (S_ISDIR(st.st_mode)) {
            uint64_t mount = 0;
            bool mount_known = mount_of(dir, e->d_name, &mount);
            entry->kind = same_file_system(state, st.st_dev, mount_known, mount) ? entry_directory
                                                                                 : entry_mount;
        } else if (S_ISREG(st.st_mode)) {
            entry->kind = entry_file;
            // What DOS shows as read-only: a file its owner may not write.
            if (!(st.st_mode & S_IWUSR)) entry->attributes = attribute_read_only;
        } else {
            entry->kind = entry_other;
        }
        size_t n = strlen(e->d_name);
        if (n >= sizeof entry->name) n = sizeof entry->name - 1;
        memcpy(entry->name, e->d_name, n);
        entry->name[n] = 0;
        return dos_ok;
    }
    return dos_no_more_files;
}

void dos_list_end(DosDirectoryListing* listing) {
    HostListing* state = state_of(listing);
    if (state->directory) closedir(state->directory);
    state->directory = nullptr;
}
