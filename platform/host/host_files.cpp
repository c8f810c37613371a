// Files, handles, directory searches and drives of the stand-in machine.
//
// DOS names become host paths here. A drive letter is a host directory: C is the directory the
// program started in unless a DOSHOST_DRIVE_<letter> setting maps a letter elsewhere. Every
// component of a name is looked up regardless of letter case, so ROTAPLAN.DAT finds rotaplan.dat;
// a new file keeps the spelling it was created with. Names are resolved component by component
// under the drive's root, and ".." at the root stays there, so no DOS name reaches above a drive.
// DOS handles are host file descriptors; only descriptors handed out here (and 0 to 2) are valid.
// A file opened for reading only is read through a buffer of its own: a program that reads a line
// at a time, seeking back to where each line ended, costs one host read per buffer, not several
// per line. A write through any handle to the same file empties the buffer.
// Writes to a regular file (not standard input, output or error) are held back as DOS's disk
// buffers hold them, and handed to the host when the buffer fills and before anything could look
// at the file: a read, seek, close or duplicate of a handle on it, any call by name, a listing,
// a program start, the free-space request and every way the program ends. Room for held bytes is
// reserved on the host when they are accepted (a megabyte ahead, or only what the write needs
// once the disk runs short), so a full disk is still noticed at the write that does not fit; room
// reserved beyond the end of a file is given back when the file is closed. A hand-over that fails
// is reported by every later write through the handle and by its close.
#include "platform/host/host.h"
#include "platform/host/host_paths.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <linux/falloc.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint16_t dos_invalid_function = 1;
constexpr uint16_t dos_read_fault = 30;
constexpr uint16_t dos_invalid_access = 12;
constexpr int drive_letters = 26;
constexpr int handle_limit = 255;             // DOS handles fit in one byte; FFh is "unused"
constexpr uint32_t largest_free = 0x7FFF8000; // 65535 clusters of 32 KiB: the most DOS reports
constexpr int directory_room = 64;            // longest current directory DOS gives

// One drive letter of the stand-in machine.
struct Drive {
    bool mapped;                      // the letter names a host directory
    std::string root;                 // host directory of the drive's root, without a final "/"
    std::vector<std::string> current; // host names of the current directory below the root
    int handle;                       // the root's directory, opened when the map was read
};

Drive drives[drive_letters];
bool drives_loaded = false;
uint8_t current_drive = 2;

bool handle_known[handle_limit] = {true, true, true};

constexpr uint32_t read_cache_size = 64 * 1024;

// The host file behind a handle, known for regular files opened or created here.
struct HandleFile {
    bool known;
    dev_t device;
    ino_t inode;
};

// The buffer of a handle opened for reading only: the file pointer lives here, not in the host.
struct ReadCache {
    bool on;
    uint64_t position; // the handle's file pointer
    uint64_t start;    // offset in the file of the first byte held
    uint32_t held;     // bytes held from start on
    std::unique_ptr<char[]> bytes;
};

constexpr uint32_t write_buffer_size = 64 * 1024;
constexpr uint64_t room_ahead = 1024 * 1024;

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

HandleFile handle_files[handle_limit];
ReadCache read_caches[handle_limit];
uint8_t cached_list[handle_limit]; // the handles that have a buffer, in no order
int cached_handles = 0;
WriteBehind write_behinds[handle_limit];
uint8_t behind_list[handle_limit]; // the handles whose writes may be held, in no order
int behind_handles = 0;
bool room_short = false;     // reserving ahead failed once: from then on only what a write needs
bool end_registered = false; // the hand-over at the program's end is in place

// The directory search begun by dos_find_first.
std::vector<DosFoundFile> search_results;
size_t search_next = 0;

// Fault injection for tests.
uint16_t fail_create = 0;
uint16_t fail_open = 0;
bool room_limited = false;
uint32_t room_left = 0;
bool reads_limited = false;
uint32_t readable_end = 0; // reads of files fail from this offset on
bool writes_limited = false;
uint32_t writable_bytes = 0; // bytes the host still writes to files before a write fault

// Critical-error handlers are far addresses on DOS; here they are only remembered.
constexpr uint32_t system_critical_handler = 0x0A7E0130;
constexpr uint32_t ignoring_handler = 0x0A7E0160;
uint32_t critical_handler = system_critical_handler;
uint32_t free_space_handler = 0; // the handler in force at the last free-space request

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/a/b" within "/a" gives "b"; false when path does not lie within root.
bool below(const std::string& root, const std::string& path, std::string* rest) {
    if (root == "/") {
        *rest = path.substr(1);
        return true;
    }
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() == root.size()) {
        rest->clear();
        return true;
    }
    if (path[root.size()] != '/') return false;
    *rest = path.substr(root.size() + 1);
    return true;
}

std::vector<std::string> split_host(const std::string& rest) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        if (end > start) parts.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int drive_of_letter(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

// Reads the drive settings once: the map, the starting drive and its current directory.
void load_drives() {
    if (drives_loaded) return;
    drives_loaded = true;
    char cwd[PATH_MAX];
    std::string start = getcwd(cwd, sizeof cwd) ? cwd : "/";
    for (int d = 0; d < drive_letters; ++d) {
        if (drives[d].mapped && drives[d].handle >= 0) close(drives[d].handle);
        drives[d] = Drive{false, std::string(), {}, -1};
        std::string setting = "DOSHOST_DRIVE_";
        setting += static_cast<char>('A' + d);
        const char* value = getenv(setting.c_str());
        if (!value || !*value) continue;
        char resolved[PATH_MAX];
        if (!realpath(value, resolved) || !is_directory(resolved)) continue;
        // Everything created, written or erased on the drive is reached from this handle.
        int handle = open(resolved, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0) continue;
        drives[d].mapped = true;
        drives[d].root = resolved;
        drives[d].handle = handle;
    }
    if (!drives[2].mapped)
        drives[2] = Drive{true, start, {}, open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    current_drive = 2;
    const char* first = getenv("DOSHOST_START_DRIVE");
    if (first && drive_of_letter(first[0]) >= 0 && drives[drive_of_letter(first[0])].mapped)
        current_drive = static_cast<uint8_t>(drive_of_letter(first[0]));
    std::string rest;
    if (below(drives[current_drive].root, start, &rest))
        drives[current_drive].current = split_host(rest);
}

std::string host_directory(const Drive& drive, const std::vector<std::string>& parts) {
    std::string path = drive.root;
    for (const std::string& part : parts)
        path = join(path, part);
    return path;
}

// Finds an entry of a host directory by name: the exact spelling first, otherwise the first name
// (in byte order) that equals it regardless of case.
bool find_entry(const std::string& dir, const std::string& name, std::string* found) {
    struct stat st;
    if (lstat(join(dir, name).c_str(), &st) == 0) {
        *found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
        if (!any || strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// Where a DOS name leads on the host.
struct Resolved {
    uint16_t error;   // DOS error code; the rest is valid only when 0
    std::string dir;  // existing host directory that holds the entry
    std::string name; // the entry's host name (as found, or as written); empty: the directory
    bool exists;      // the entry exists (a directory or anything else)
    int device;       // the device the name is (host_device_named), 0 for a file
    int drive;        // the drive the name lies on
    bool root;        // dir is the drive's root

    std::string path() const {
        return device ? host_device_path(device) : name.empty() ? dir : join(dir, name);
    }
};

// Whether the directory parts of a name hold no "..": the way through them is then the host's.
bool plain_directories(const std::vector<std::string>& tokens) {
    for (const std::string& t : tokens)
        if (t == "..") return false;
    return true;
}

Resolved resolve(const char* dos_name) {
    load_drives();
    Resolved r{dos_path_not_found, std::string(), std::string(), false, 0, current_drive, true};
    const char* p = dos_name;
    if (drive_of_letter(p[0]) >= 0 && p[1] == ':') {
        r.drive = drive_of_letter(p[0]);
        p += 2;
    }
    const Drive& drive = drives[r.drive];
    if (!drive.mapped) return r;

    std::vector<std::string> tokens;
    std::string token;
    bool absolute = *p == '\\' || *p == '/';
    for (; *p; ++p) {
        if (*p == '\\' || *p == '/') {
            tokens.push_back(token);
            token.clear();
        } else {
            token += *p;
        }
    }
    std::string last = token;

    if (last == "." || last == "..") {
        tokens.push_back(last);
        last.clear();
    }
    // Walk the directories below the root, each looked up regardless of case.
    std::vector<std::string> parts;
    if (!absolute) parts = drive.current;
    std::string dir = host_directory(drive, parts);
    // Directories spelled as the host spells them, without "..", are found by one status call
    // of the whole way, which succeeds exactly when each one alone would be found in its spelling.
    bool found_whole = false;
    if (plain_directories(tokens)) {
        std::string whole = dir;
        for (const std::string& t : tokens)
            if (!t.empty() && t != ".") whole = join(whole, t);
        found_whole = is_directory(whole);
        if (found_whole) {
            for (const std::string& t : tokens)
                if (!t.empty() && t != ".") parts.push_back(t);
            dir = whole;
            tokens.clear();
        }
    }
    if (!found_whole && !is_directory(dir)) return r;
    for (const std::string& t : tokens) {
        if (t.empty() || t == ".") continue;
        if (t == "..") {
            // At the root ".." stays there, as DOS does: nothing above a drive can be named.
            if (!parts.empty()) parts.pop_back();
            dir = host_directory(drive, parts);
            continue;
        }
        std::string found;
        if (!find_entry(dir, t, &found)) return r;
        std::string next = join(dir, found);
        if (!is_directory(next)) return r;
        parts.push_back(found);
        dir = next;
    }
    r.dir = dir;
    r.root = parts.empty();
    r.error = dos_ok;
    if (last.empty()) {
        r.exists = true;
        return r;
    }
    // A device's name stands for the device in every directory, whatever its extension.
    if (int device = host_device_named(last.c_str())) {
        r.device = device;
        r.exists = true;
        r.name = last;
        return r;
    }
    std::string found;
    r.exists = find_entry(dir, last, &found);
    r.name = r.exists ? found : last;
    return r;
}

} // namespace

uint16_t find_way(const char* dos_name, HostWay* way) {
    Resolved r = resolve(dos_name);
    if (r.error) return r.error;
    way->device = r.device;
    way->entry = r.device ? std::string() : r.name;
    way->root = drives[r.drive].handle;
    if (r.device) return dos_ok;
    if (way->root < 0 || !below(drives[r.drive].root, r.dir, &way->below))
        return dos_path_not_found;
    return dos_ok;
}

namespace {

// Characters DOS refuses in a file name it creates: wildcards, redirection and pipe signs.
bool valid_name_character(unsigned char c) {
    return c >= 0x20 && !strchr("\"*:<>?|/\\", c);
}

bool valid_new_name(const std::string& name) {
    for (unsigned char c : name)
        if (!valid_name_character(c)) return false;
    return true;
}

uint16_t error_of(int error) {
    switch (error) {
    case ENOENT:
        return dos_file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return dos_path_not_found;
    case EMFILE:
    case ENFILE:
        return dos_too_many_files;
    case EBADF:
        return dos_access_denied; // a known handle used against its access
    case EIO:
        return dos_write_fault;
    default:
        return dos_access_denied;
    }
}

bool valid_handle(uint16_t handle) {
    return handle < handle_limit && handle_known[handle];
}

void track_handle(uint16_t handle, bool read_only, bool hold_writes);

// Hands out a host descriptor as a DOS handle; hold_writes lets writes to a regular file be held.
uint16_t take_handle(int fd, uint16_t* handle, bool read_only = false, bool hold_writes = false) {
    if (fd < 0) return error_of(errno);
    if (fd >= handle_limit) {
        close(fd);
        return dos_too_many_files;
    }
    handle_known[fd] = true;
    track_handle(static_cast<uint16_t>(fd), read_only, hold_writes);
    *handle = static_cast<uint16_t>(fd);
    return dos_ok;
}

bool is_regular(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool has_wildcards(const std::string& name) {
    return name.find_first_of("?*") != std::string::npos;
}

// The eleven-character directory form of a search pattern: name and extension fields padded
// with blanks, a "*" filling the rest of its field with "?".
std::string pattern_fields(const std::string& pattern) {
    std::string fields(11, ' ');
    size_t dot = pattern.find('.');
    std::string name = pattern.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : pattern.substr(dot + 1);
    size_t ext_dot = ext.find('.');
    if (ext_dot != std::string::npos) ext.resize(ext_dot);
    auto fill = [&](const std::string& part, size_t at, size_t width) {
        for (size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j)
                    fields[at + j] = '?';
                return;
            }
            fields[at + i] = part[i];
        }
    };
    fill(upper(name), 0, 8);
    fill(upper(ext), 8, 3);
    return fields;
}

// The directory form of a host name that fits the 8.3 shape; false for any other name.
bool entry_fields(const std::string& name, std::string* fields) {
    if (name == "." || name == "..") {
        *fields = name + std::string(11 - name.size(), ' ');
        return true;
    }
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (ext.find('.') != std::string::npos) return false;
    for (unsigned char c : base + ext)
        if (c == ' ' || !valid_name_character(c)) return false;
    *fields = upper(base) + std::string(8 - base.size(), ' ') + upper(ext) +
              std::string(3 - ext.size(), ' ');
    return true;
}

bool fields_match(const std::string& pattern, const std::string& entry) {
    for (size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != entry[i]) return false;
    return true;
}

// Fills a found entry from the host's facts; false for entries a DOS search does not show.
bool describe(const std::string& path, const std::string& shown, uint8_t asked,
              DosFoundFile* found) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        if (!(asked & attribute_directory)) return false;
        found->attributes = attribute_directory;
        found->size = 0;
    } else if (S_ISREG(st.st_mode)) {
        found->attributes = (st.st_mode & S_IWUSR) ? attribute_normal : attribute_read_only;
        found->size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    } else {
        return false;
    }
    memset(found->name, 0, sizeof found->name);
    memcpy(found->name, shown.data(), std::min(shown.size(), sizeof found->name - 1));
    return true;
}

bool ends_with_program_extension(const std::string& name) {
    if (name.size() < 5) return false;
    std::string ext = upper(name.substr(name.size() - 4));
    return ext == ".COM" || ext == ".EXE";
}

bool is_executable_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A NAME.COM or NAME.EXE that is missing may stand for the executable host file NAME.
bool find_host_program(const Resolved& r, std::string* path) {
    if (r.device || r.exists || !ends_with_program_extension(r.name)) return false;
    std::string found;
    if (!find_entry(r.dir, r.name.substr(0, r.name.size() - 4), &found)) return false;
    if (!is_executable_file(join(r.dir, found))) return false;
    *path = join(r.dir, found);
    return true;
}

uint16_t copy_out(const std::string& text, char* out, uint16_t room) {
    if (text.size() + 1 > room) return dos_path_not_found;
    memcpy(out, text.c_str(), text.size() + 1);
    return dos_ok;
}

// Stops buffering a handle; with sync the host file pointer is put where the handle's is.
void stop_read_cache(uint16_t handle, bool sync) {
    ReadCache& cache = read_caches[handle];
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

void start_write_behind(uint16_t handle);
void drop_write_behind(uint16_t handle);
void forget_room_of_file(uint16_t handle);

// Notes the host file of a new handle; a regular file opened for reading only gets a buffer, one
// opened for writing may hold its writes.
void track_handle(uint16_t handle, bool read_only, bool hold_writes) {
    stop_read_cache(handle, false);
    drop_write_behind(handle);
    struct stat st;
    HandleFile& file = handle_files[handle];
    file.known = fstat(handle, &st) == 0 && S_ISREG(st.st_mode);
    if (!file.known) return;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    // Created anew or opened, the file may have lost the room other handles reserved in it.
    forget_room_of_file(handle);
    if (hold_writes && !read_only && handle > 2) start_write_behind(handle);
    if (!read_only) return;
    ReadCache& cache = read_caches[handle];
    if (!cache.bytes) cache.bytes.reset(new char[read_cache_size]);
    off_t here = lseek(handle, 0, SEEK_CUR);
    cache.on = true;
    cache.position = here > 0 ? static_cast<uint64_t>(here) : 0;
    cache.start = 0;
    cache.held = 0;
    cached_list[cached_handles++] = static_cast<uint8_t>(handle);
}

void forget_handle(uint16_t handle) {
    stop_read_cache(handle, false);
    drop_write_behind(handle);
    handle_files[handle].known = false;
}

bool same_file(uint16_t a, uint16_t b) {
    const HandleFile& x = handle_files[a];
    const HandleFile& y = handle_files[b];
    return a == b || (x.known && y.known && x.device == y.device && x.inode == y.inode);
}

// A host write of a file at an offset (-1: at the file pointer); a write fault once the injected
// limit is reached.
ssize_t host_write(uint16_t handle, const char* bytes, size_t count, off_t at) {
    if (writes_limited && handle_files[handle].known) {
        if (writable_bytes == 0) {
            errno = EIO;
            return -1;
        }
        if (count > writable_bytes) count = writable_bytes;
    }
    ssize_t n = at < 0 ? write(handle, bytes, count) : pwrite(handle, bytes, count, at);
    if (n > 0 && writes_limited && handle_files[handle].known)
        writable_bytes -= static_cast<uint32_t>(n);
    return n;
}

// Hands the bytes held for a handle to the host and leaves its file pointer after them; a failure
// stays with the handle. Safe in a signal handler: a hand-over cut short is simply done again.
void hand_over(uint16_t handle) {
    WriteBehind& behind = write_behinds[handle];
    if (behind.held == 0) return;
    uint32_t written = 0;
    while (written < behind.held) {
        ssize_t n = host_write(handle, behind.bytes.get() + written, behind.held - written,
                               static_cast<off_t>(behind.start + written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            behind.error = dos_write_fault; // the bytes were taken: they can only be lost now
            break;
        }
        written += static_cast<uint32_t>(n);
    }
    lseek(handle, static_cast<off_t>(behind.start + behind.held), SEEK_SET);
    behind.held = 0;
}

// Hands over what every handle on the file of a handle holds (its own included).
void hand_over_file(uint16_t handle) {
    for (int i = 0; i < behind_handles; ++i) {
        uint8_t h = behind_list[i];
        if (write_behinds[h].held != 0 && same_file(h, handle)) hand_over(h);
    }
}

// Hands over what the other handles on the file of a handle hold, so that writes land in order.
void hand_over_others(uint16_t handle) {
    for (int i = 0; i < behind_handles; ++i) {
        uint8_t h = behind_list[i];
        if (h != handle && write_behinds[h].held != 0 && same_file(h, handle)) hand_over(h);
    }
}

void hand_over_all() {
    for (int i = 0; i < behind_handles; ++i)
        hand_over(behind_list[i]);
}

// The handles on the file of a handle no longer know of room in it.
void forget_room_of_file(uint16_t handle) {
    for (int i = 0; i < behind_handles; ++i) {
        WriteBehind& behind = write_behinds[behind_list[i]];
        if (!same_file(behind_list[i], handle)) continue;
        behind.room_start = behind.room_end = 0;
        behind.reserved = false;
    }
}

// Gives back the room reserved beyond the end of the file of a handle, after handing over what
// every handle on it holds.
void release_room(uint16_t handle) {
    bool reserved = false;
    for (int i = 0; i < behind_handles; ++i)
        reserved = reserved ||
                   (write_behinds[behind_list[i]].reserved && same_file(behind_list[i], handle));
    if (!reserved) return;
    hand_over_file(handle);
    struct stat st;
    if (fstat(handle, &st) == 0) {
        // Cutting a file at its own length frees the blocks reserved beyond it.
        while (ftruncate(handle, st.st_size) != 0 && errno == EINTR) {
        }
    }
    forget_room_of_file(handle);
}

void release_all_room() {
    hand_over_all();
    for (int i = 0; i < behind_handles; ++i)
        release_room(behind_list[i]);
}

// The program ends: what is held goes to the host, reserved room is given back, and a hand-over
// that failed is told on standard error, as no write is left to report it.
void end_write_behind() {
    for (int i = 0; i < behind_handles; ++i) {
        uint8_t h = behind_list[i];
        hand_over(h);
        release_room(h);
        if (write_behinds[h].error) {
            static const char text[] = "Write fault: bytes written to a file were lost\n";
            ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
            (void)ignored;
            write_behinds[h].error = 0;
        }
    }
}

void start_write_behind(uint16_t handle) {
    WriteBehind& behind = write_behinds[handle];
    behind.on = true;
    behind.reserved = false;
    behind.held = 0;
    behind.room_start = behind.room_end = 0;
    behind.error = 0;
    behind_list[behind_handles++] = static_cast<uint8_t>(handle);
    if (!end_registered) {
        end_registered = true;
        atexit(end_write_behind);
    }
}

// Hands over what a handle holds, gives back its room, and writes through it straight from now
// on; what it reports is kept.
void stop_write_behind(uint16_t handle) {
    WriteBehind& behind = write_behinds[handle];
    if (!behind.on) return;
    hand_over(handle);
    release_room(handle);
    behind.on = false;
    behind.reserved = false;
    behind.room_start = behind.room_end = 0;
    for (int i = 0; i < behind_handles; ++i) {
        if (behind_list[i] != handle) continue;
        behind_list[i] = behind_list[--behind_handles];
        break;
    }
}

// The handle is done with: the error it had goes too.
void drop_write_behind(uint16_t handle) {
    stop_write_behind(handle);
    write_behinds[handle].error = 0;
}

// Reserves room on the host for count bytes of the file from an offset; 0 or the host's error.
int reserve(uint16_t handle, uint64_t at, uint64_t count) {
    while (fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at),
                     static_cast<off_t>(count)) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool out_of_room(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Makes sure the host has room for count bytes of the file of a handle from an offset; false when
// the write must go straight to the host (which then tells how much fits), and write-behind stops
// for good where the host cannot reserve room at all.
bool room_for(uint16_t handle, uint64_t at, uint16_t count) {
    WriteBehind& behind = write_behinds[handle];
    if (at >= behind.room_start && at + count <= behind.room_end) return true;
    int error = ENOSPC;
    uint64_t want = count;
    if (!room_short) {
        want = std::max<uint64_t>(room_ahead, count);
        error = reserve(handle, at, want);
        if (out_of_room(error)) {
            // Room kept ahead for other files is room this write may need; from now on
            // every file asks for only what it writes, as the disk would give it.
            room_short = true;
            release_all_room();
            want = count;
            error = reserve(handle, at, want);
        }
    } else {
        error = reserve(handle, at, want);
    }
    if (error != 0) {
        if (out_of_room(error)) {
            // Whatever part of the room was reserved goes back before the write.
            behind.reserved = true;
            release_room(handle);
        } else {
            stop_write_behind(handle);
        }
        return false;
    }
    if (at < behind.room_start || at > behind.room_end) behind.room_start = at;
    behind.room_end = std::max(behind.room_end, at + want);
    behind.reserved = true;
    return true;
}

// Holds count bytes written through a handle; false when they must go straight to the host.
bool hold(uint16_t handle, const char* bytes, uint16_t count) {
    WriteBehind& behind = write_behinds[handle];
    if (behind.held + count > write_buffer_size) hand_over(handle);
    if (behind.error) return false;
    uint64_t at = behind.start + behind.held;
    if (behind.held == 0) {
        off_t here = lseek(handle, 0, SEEK_CUR);
        if (here < 0) return false;
        at = static_cast<uint64_t>(here);
    }
    if (!room_for(handle, at, count) || !behind.on) return false;
    if (!behind.bytes) behind.bytes.reset(new char[write_buffer_size]);
    // Making room may have handed the bytes held so far over.
    if (behind.held == 0) behind.start = at;
    memcpy(behind.bytes.get() + behind.held, bytes, count);
    behind.held += count;
    return true;
}

// A file changed through one handle: the buffers of the others on it no longer hold its bytes.
void file_changed(uint16_t handle) {
    if (cached_handles == 0 || !handle_files[handle].known) return;
    const HandleFile& changed = handle_files[handle];
    for (int i = 0; i < cached_handles; ++i) {
        uint8_t h = cached_list[i];
        ReadCache& cache = read_caches[h];
        if (h != handle && handle_files[h].known && handle_files[h].device == changed.device &&
            handle_files[h].inode == changed.inode)
            cache.held = 0;
    }
}

// A read through a handle's buffer, refilled by one host read where the bytes asked lie outside.
uint16_t cached_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    ReadCache& cache = read_caches[handle];
    uint64_t here = cache.position;
    if (reads_limited) {
        if (here >= readable_end) return dos_read_fault;
        if (here + count > readable_end) count = static_cast<uint16_t>(readable_end - here);
    }
    char* out = static_cast<char*>(buffer);
    uint16_t got = 0;
    while (got < count) {
        if (here < cache.start || here >= cache.start + cache.held) {
            ssize_t n;
            do {
                n = pread(handle, cache.bytes.get(), read_cache_size, static_cast<off_t>(here));
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                cache.held = 0;
                if (got == 0) return error_of(errno);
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

} // namespace

// ---- Seams of the stand-in ----------------------------------------------------------------------

const char* host_drive_fault() {
    static std::string why;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
        why = std::string("the current directory cannot be found (") + strerror(errno) +
              "): it may have been removed";
        return why.c_str();
    }
    const char* c = getenv("DOSHOST_DRIVE_C");
    char resolved[PATH_MAX];
    if (c && *c && (!realpath(c, resolved) || !is_directory(resolved))) {
        why = std::string("DOSHOST_DRIVE_C=") + c + " is not a directory";
        return why.c_str();
    }
    return nullptr;
}

void host_reset_drives() {
    drives_loaded = false;
    load_drives();
}

uint16_t host_resolve_name(const char* dos_name, char* host_path, uint16_t room) {
    hand_over_all(); // the name is asked for to look at the file on the host
    Resolved r = resolve(dos_name);
    if (r.error) return r.error;
    return copy_out(r.path(), host_path, room);
}

uint16_t host_resolve_program(const char* dos_name, char* host_path, uint16_t room) {
    hand_over_all();
    Resolved r = resolve(dos_name);
    if (r.error) return r.error;
    std::string program;
    if (find_host_program(r, &program)) return copy_out(program, host_path, room);
    if (!r.exists) return dos_file_not_found;
    return copy_out(r.path(), host_path, room);
}

uint16_t host_set_directory(const char* dos_name) {
    hand_over_all();
    Resolved r = resolve(dos_name);
    if (r.error) return r.error;
    if (r.device || !r.exists) return dos_path_not_found;
    std::string path = r.path();
    std::string rest;
    Drive& drive = drives[r.drive];
    if (!is_directory(path) || !below(drive.root, path, &rest)) return dos_path_not_found;
    std::vector<std::string> parts = split_host(rest);
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "\\") + part;
    if (text.size() > directory_room) return dos_path_not_found;
    if (r.drive == current_drive && chdir(path.c_str()) != 0) return dos_path_not_found;
    drive.current = parts;
    return dos_ok;
}

int host_drive_setting(int index, char* entry, uint16_t room) {
    load_drives();
    for (int d = 0; d < drive_letters; ++d) {
        if (!drives[d].mapped) continue;
        if (index-- > 0) continue;
        std::string text =
            std::string("DOSHOST_DRIVE_") + static_cast<char>('A' + d) + "=" + drives[d].root;
        return copy_out(text, entry, room) == dos_ok;
    }
    if (index != 0) return 0;
    std::string text = std::string("DOSHOST_START_DRIVE=") + static_cast<char>('A' + current_drive);
    return copy_out(text, entry, room) == dos_ok;
}

void host_fail_next_create(uint16_t error) {
    fail_create = error;
}

void host_fail_next_open(uint16_t error) {
    fail_open = error;
}

void host_set_disk_room(uint32_t bytes) {
    room_limited = true;
    room_left = bytes;
}

uint32_t host_free_space_handler() {
    return free_space_handler;
}

void host_fail_reads_from(uint32_t offset) {
    reads_limited = true;
    readable_end = offset;
}

void host_fail_writes_after(uint32_t bytes) {
    writes_limited = true;
    writable_bytes = bytes;
}

void host_hand_over_writes() {
    hand_over_all();
}

void host_release_held_room() {
    release_all_room();
}

void host_files_end() {
    end_write_behind();
}

void host_clear_file_faults() {
    fail_create = 0;
    fail_open = 0;
    room_limited = false;
    room_left = 0;
    reads_limited = false;
    readable_end = 0;
    writes_limited = false;
    writable_bytes = 0;
}

// ---- Files and handles -------------------------------------------------------------------------

namespace {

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

uint16_t dos_create_file(const char* name, uint8_t attributes, uint16_t* handle) {
    if (fail_create) {
        uint16_t error = fail_create;
        fail_create = 0;
        return error;
    }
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
    error = create_beneath(way, attributes & attribute_read_only, &fd);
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
    if (fail_open) {
        uint16_t error = fail_open;
        fail_open = 0;
        return error;
    }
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
    // Reading follows a link; writing reaches the file beneath the drive, as creating does.
    if (flags == O_RDONLY) return take_handle(open(path.c_str(), flags), handle, true, false);
    HostWay way;
    uint16_t error = find_way(name, &way);
    if (error) return error;
    int fd = -1;
    error = open_for_writing_beneath(way, flags, &fd);
    if (error) return error;
    return take_handle(fd, handle, false, true);
}

uint16_t dos_close_file(uint16_t handle) {
    if (!valid_handle(handle)) return dos_invalid_handle;
    stop_write_behind(handle);
    uint16_t error = write_behinds[handle].error; // the last bytes held may not have landed
    handle_known[handle] = false;
    forget_handle(handle);
    close(handle);
    return error;
}

uint16_t dos_read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    if (!valid_handle(handle)) return dos_invalid_handle;
    hand_over_file(handle);
    if (read_caches[handle].on) return cached_read(handle, buffer, count, done);
    if (reads_limited && is_regular(handle)) {
        off_t here = lseek(handle, 0, SEEK_CUR);
        if (here >= 0 && static_cast<uint64_t>(here) >= readable_end) return dos_read_fault;
        if (here >= 0 && static_cast<uint64_t>(here) + count > readable_end)
            count = static_cast<uint16_t>(readable_end - here);
    }
    ssize_t n;
    do {
        n = read(handle, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return error_of(errno);
    *done = static_cast<uint16_t>(n);
    return dos_ok;
}

uint16_t dos_write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    if (!valid_handle(handle)) return dos_invalid_handle;
    WriteBehind& behind = write_behinds[handle];
    if (behind.error) return behind.error;
    hand_over_others(handle); // what other handles on the file hold was written first
    // Asked only where it matters: a status call on every write costs a tenth of a long run.
    bool regular = behind.on || (room_limited && is_regular(handle));
    if (count == 0) return dos_ok; // nothing to write; dos_cut_file cuts
    uint16_t allowed = count;
    if (regular && room_limited && room_left < allowed) allowed = static_cast<uint16_t>(room_left);
    const char* bytes = static_cast<const char*>(buffer);
    if (behind.on && allowed > 0 && hold(handle, bytes, allowed)) {
        if (room_limited) room_left -= allowed;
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
    if (regular && room_limited) room_left -= written;
    if (written > 0) file_changed(handle);
    *done = written;
    return dos_ok;
}

uint16_t dos_cut_file(uint16_t handle) {
    if (!valid_handle(handle)) return dos_invalid_handle;
    WriteBehind& behind = write_behinds[handle];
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
    ReadCache& cache = read_caches[handle];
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

uint16_t dos_find_first(const char* pattern, uint8_t attributes, DosFoundFile* found) {
    search_results.clear();
    search_next = 0;
    hand_over_all(); // sizes are reported
    Resolved r = resolve(pattern);
    if (r.error) return r.error;
    if (r.name.empty()) return dos_path_not_found;
    DosFoundFile entry;
    if (r.device) {
        entry = DosFoundFile{attribute_normal, 0, {}};
        strcpy(entry.name, host_device_name(r.device));
        search_results.push_back(entry);
    } else if (!has_wildcards(r.name)) {
        std::string program;
        if (r.exists && describe(r.path(), r.name, attributes, &entry))
            search_results.push_back(entry);
        else if (find_host_program(r, &program) && describe(program, r.name, attributes, &entry))
            search_results.push_back(entry);
        if (search_results.empty()) return dos_no_more_files;
    } else {
        std::string wanted = pattern_fields(r.name);
        std::vector<std::string> names;
        if (DIR* d = opendir(r.dir.c_str())) {
            while (dirent* e = readdir(d))
                names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string fields;
            if (!entry_fields(name, &fields) || !fields_match(wanted, fields)) continue;
            if ((name == "." || name == "..") && r.root) continue; // a root has neither
            if (describe(join(r.dir, name), name, attributes, &entry))
                search_results.push_back(entry);
        }
    }
    return dos_find_next(found);
}

uint16_t dos_find_next(DosFoundFile* found) {
    if (search_next >= search_results.size()) return dos_no_more_files;
    *found = search_results[search_next++];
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
    uint16_t error = write_behinds[target].error;
    if (dup2(handle, target) < 0) return error_of(errno);
    handle_known[target] = true;
    track_handle(target, false, false);
    return error;
}

// ---- Drives ------------------------------------------------------------------------------------

// The directory a resolved name lies in, opened by the kernel without following a link on the
// way (the drive's root was taken with its links resolved); -1 when it cannot be.
int open_directory_of(const Resolved& r) {
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = syscall(SYS_openat2, AT_FDCWD, r.dir.c_str(), &how, sizeof how);
    if (fd < 0 && errno == ENOSYS) fd = open(r.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return static_cast<int>(fd);
}

uint16_t dos_delete_file(const char* name) {
    hand_over_all();
    Resolved r = resolve(name);
    if (r.error) return r.error;
    if (r.device || r.name.empty() || has_wildcards(r.name)) return dos_access_denied;
    if (!r.exists) return dos_file_not_found;
    int dir = open_directory_of(r);
    if (dir < 0) return dos_path_not_found;
    struct stat st;
    uint16_t error = dos_ok;
    if (fstatat(dir, r.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        error = error_of(errno);
    else if (S_ISDIR(st.st_mode))
        error = dos_access_denied;
    else if (unlinkat(dir, r.name.c_str(), 0) != 0)
        error = error_of(errno);
    close(dir);
    return error;
}

uint16_t dos_rename_file(const char* old_name, const char* new_name) {
    hand_over_all();
    Resolved from = resolve(old_name);
    if (from.error) return from.error;
    Resolved to = resolve(new_name);
    if (to.error) return to.error;
    if (from.device || to.device || from.name.empty() || to.name.empty()) return dos_access_denied;
    if (!from.exists) return dos_file_not_found;
    if (from.drive != to.drive || (!to.exists && !valid_new_name(to.name)))
        return dos_access_denied;
    int from_dir = open_directory_of(from);
    int to_dir = from_dir < 0 ? -1 : open_directory_of(to);
    uint16_t error = dos_ok;
    struct stat st;
    if (from_dir < 0 || to_dir < 0)
        error = dos_path_not_found;
    else if (fstatat(from_dir, from.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        error = error_of(errno);
    else if (S_ISDIR(st.st_mode))
        error = dos_access_denied;
    else if (fstatat(to_dir, to.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        error = dos_access_denied; // a directory of that name stays
    else if (renameat(from_dir, from.name.c_str(), to_dir, to.name.c_str()) != 0)
        error = error_of(errno);
    if (to_dir >= 0) close(to_dir);
    if (from_dir >= 0) close(from_dir);
    return error;
}

uint8_t dos_current_drive() {
    load_drives();
    return current_drive;
}

uint8_t dos_select_drive(uint8_t drive) {
    load_drives();
    if (drive < drive_letters && drives[drive].mapped) {
        current_drive = drive;
        // Programs started from here begin in the current directory of the current drive;
        // when that is gone the host directory stays as it was.
        if (chdir(host_directory(drives[drive], drives[drive].current).c_str()) != 0)
            return drive_letters;
    }
    return drive_letters;
}

uint16_t dos_free_space(uint8_t drive_from_one, uint32_t* free_bytes) {
    load_drives();
    free_space_handler = critical_handler;
    release_all_room(); // room held ahead is free space
    int drive = drive_from_one == 0 ? current_drive : drive_from_one - 1;
    if (drive >= drive_letters || !drives[drive].mapped) return dos_invalid_drive;
    struct statvfs fs;
    if (statvfs(drives[drive].root.c_str(), &fs) != 0) return dos_invalid_drive;
    unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    if (bytes > largest_free) bytes = largest_free;
    if (room_limited && bytes > room_left) bytes = room_left;
    *free_bytes = static_cast<uint32_t>(bytes);
    return dos_ok;
}

uint16_t dos_current_directory(uint8_t drive_from_one, char* directory) {
    load_drives();
    int drive = drive_from_one == 0 ? current_drive : drive_from_one - 1;
    if (drive >= drive_letters || !drives[drive].mapped) return dos_invalid_drive;
    std::string text;
    for (const std::string& part : drives[drive].current) {
        if (!text.empty()) text += '\\';
        text += part;
    }
    if (text.size() > directory_room) return dos_path_not_found;
    memcpy(directory, text.c_str(), text.size() + 1);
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
