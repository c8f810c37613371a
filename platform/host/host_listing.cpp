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
#include <sys/sysmacros.h>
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

// What a walk needs to know of an entry (or of an open directory).
struct Status {
    mode_t mode;      // type and permission bits
    dev_t device;     // file system
    uint64_t mount;   // mount, when mount_known
    bool mount_known; // the kernel told the mount
};

// The status of an entry relative to the directory dir, never following a link (an empty name:
// dir itself), in one call where the kernel gives the mount with it.
bool status_of(int dir, const char* name, Status* status) {
    int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    struct statx sx;
    if (statx(dir, name, flags, STATX_TYPE | STATX_MODE | STATX_MNT_ID, &sx) == 0) {
        status->mode = sx.stx_mode;
        status->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        status->mount_known = (sx.stx_mask & STATX_MNT_ID) != 0;
        status->mount = status->mount_known ? sx.stx_mnt_id : 0;
        return (sx.stx_mask & STATX_TYPE) != 0;
    }
    if (errno != ENOSYS) return false;
    struct stat st;
    if (fstatat(dir, name, &st, flags) != 0) return false;
    *status = Status{st.st_mode, st.st_dev, 0, false};
    return true;
}

// Whether an entry on a file system and mount is on the drive's own.
bool same_file_system(const HostListing* drive, const Status& status) {
    if (status.device != drive->device) return false;
    return !drive->mount_known || !status.mount_known || status.mount == drive->mount;
}

// An entry's kind and attributes from its status.
void describe(const HostListing* drive, const Status& status, DosDirectoryEntry* entry) {
    entry->attributes = attribute_normal;
    if (S_ISLNK(status.mode)) {
        entry->kind = entry_link;
    } else if (S_ISDIR(status.mode)) {
        entry->kind = same_file_system(drive, status) ? entry_directory : entry_mount;
    } else if (S_ISREG(status.mode)) {
        entry->kind = entry_file;
        // What DOS shows as read-only: a file its owner may not write.
        if (!(status.mode & S_IWUSR)) entry->attributes = attribute_read_only;
    } else {
        entry->kind = entry_other;
    }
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
    Status status;
    if (!status_of(fd, "", &status)) {
        close(fd);
        return dos_path_not_found;
    }
    HostListing drive{nullptr, status.device, status.mount, status.mount_known};
    return start_listing(fd, &drive, listing, entry);
}

uint16_t dos_list_subdirectory(const DosDirectoryListing* parent, const char* name,
                               DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    host_hand_over_writes();
    const HostListing* drive = state_of(parent);
    int fd = openat(dirfd(drive->directory), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return error_of_open(errno);
    Status status;
    if (!status_of(fd, "", &status) || !same_file_system(drive, status)) {
        close(fd);
        return dos_path_not_found;
    }
    return start_listing(fd, drive, listing, entry);
}

// The kind comes from the directory's own entry type where the file system keeps one: a file
// costs no status call until its attributes are asked for. A directory is always looked at, for
// its file system, and so is every entry whose type the file system does not tell.
uint16_t dos_list_next(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    HostListing* state = state_of(listing);
    int dir = dirfd(state->directory);
    while (dirent* e = readdir(state->directory)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        entry->attributes = attribute_normal;
        switch (e->d_type) {
        case DT_REG:
            entry->kind = entry_file;
            break;
        case DT_LNK:
            entry->kind = entry_link;
            break;
        case DT_FIFO:
        case DT_CHR:
        case DT_BLK:
        case DT_SOCK:
            entry->kind = entry_other;
            break;
        default: { // a directory, or a type not told
            Status status;
            if (!status_of(dir, e->d_name, &status)) continue; // gone meanwhile
            describe(state, status, entry);
            break;
        }
        }
        size_t n = strlen(e->d_name);
        if (n >= sizeof entry->name) n = sizeof entry->name - 1;
        memcpy(entry->name, e->d_name, n);
        entry->name[n] = 0;
        return dos_ok;
    }
    return dos_no_more_files;
}

uint16_t dos_list_details(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    HostListing* state = state_of(listing);
    Status status;
    if (!status_of(dirfd(state->directory), entry->name, &status)) return dos_file_not_found;
    describe(state, status, entry);
    return dos_ok;
}

void dos_list_end(DosDirectoryListing* listing) {
    HostListing* state = state_of(listing);
    if (state->directory) closedir(state->directory);
    state->directory = nullptr;
}
