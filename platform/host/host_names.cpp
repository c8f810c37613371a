// The drive map and name resolution of the stand-in machine, and erasing and renaming by name.
//
// A drive letter is a host directory: C is the directory the program started in unless a
// DOSHOST_DRIVE_<letter> setting maps a letter elsewhere. Every component of a name is looked up
// regardless of letter case, so ROTAPLAN.DAT finds rotaplan.dat; a new file keeps the spelling it
// was created with. Names are resolved component by component under the drive's root, and ".."
// at the root stays there, so no DOS name reaches above a drive.
#include "platform/host/host.h"
#include "platform/host/host_dos_names.h"
#include "platform/host/host_files.h"
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using namespace host_fs;

Drive host_fs::drives[drive_letters];
uint8_t host_fs::current_drive = 2;

namespace {

constexpr int directory_room = 64; // longest current directory DOS gives

bool drives_loaded = false;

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

std::string host_directory(const Drive& drive, const std::vector<std::string>& parts) {
    std::string path = drive.root;
    for (const std::string& part : parts)
        path = join(path, part);
    return path;
}

// Whether the directory parts of a name hold no "..": the way through them is then the host's.
bool plain_directories(const std::vector<std::string>& tokens) {
    for (const std::string& t : tokens)
        if (t == "..") return false;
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

uint16_t copy_out(const std::string& text, char* out, uint16_t room) {
    if (text.size() + 1 > room) return dos_path_not_found;
    memcpy(out, text.c_str(), text.size() + 1);
    return dos_ok;
}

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

} // namespace

std::string host_fs::join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool host_fs::is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the drive settings once: the map, the starting drive and its current directory.
void host_fs::load_drives() {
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

// Finds an entry of a host directory by name: the exact spelling first, otherwise the first name
// (in byte order) that equals it regardless of case.
bool host_fs::find_entry(const std::string& dir, const std::string& name, std::string* found) {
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

std::string host_fs::upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

std::string host_fs::Resolved::path() const {
    return device ? host_device_path(device) : name.empty() ? dir : join(dir, name);
}

Resolved host_fs::resolve(const char* dos_name) {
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

// Characters DOS refuses in a file name it creates: wildcards, redirection and pipe signs.
bool host_fs::valid_name_character(unsigned char c) {
    return c >= 0x20 && !strchr("\"*:<>?|/\\", c);
}

bool host_fs::valid_new_name(const std::string& name) {
    for (unsigned char c : name)
        if (!valid_name_character(c)) return false;
    return true;
}

uint16_t host_fs::error_of(int error) {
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

bool has_wildcards(const std::string& name) {
    return name.find_first_of("?*") != std::string::npos;
}

std::string name_fields(const std::string& name, NameForm form) {
    std::string fields(11, ' ');
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (form == NameForm::search) {
        ext = ext.substr(0, ext.find('.'));
        base = host_fs::upper(base);
        ext = host_fs::upper(ext);
    }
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
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return fields;
}

// A NAME.COM or NAME.EXE that is missing may stand for the executable host file NAME.
bool host_fs::find_host_program(const Resolved& r, std::string* path) {
    if (r.device || r.exists || !ends_with_program_extension(r.name)) return false;
    std::string found;
    if (!find_entry(r.dir, r.name.substr(0, r.name.size() - 4), &found)) return false;
    if (!is_executable_file(join(r.dir, found))) return false;
    *path = join(r.dir, found);
    return true;
}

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
