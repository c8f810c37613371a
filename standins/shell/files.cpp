// The file and directory commands: COPY, DEL/ERASE, TYPE, CD, MD, RD, REN, DIR and the drive
// change. Names are DOS names; the host backend finds them (drives, letter case, NUL) and the
// directory searches give what a DOS search gives (8.3 names, no hidden entries).
//
// Two promises hold whatever a name holds: COPY replaces its target atomically (the new file is
// written beside it, flushed, and renamed over it, so a crash leaves the old or the new file,
// whole, and the target is never written through another name), and nothing that creates,
// erases or renames reaches outside the directory of the drive: the directory of every entry is
// opened by the host backend beneath the drive's own, through no link and onto no other file
// system, and the entry is then reached from that handle without following it.
#include "standins/shell/shell.h"

#include "platform/host/host.h"
#include "platform/host/host_dos_names.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t host_path_room = 4096;

// The directory part of a DOS name, with its final backslash or drive colon ("SUB\", "D:", "").
std::string directory_part(const std::string& name) {
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) return name.substr(0, slash + 1);
    if (name.size() >= 2 && name[1] == ':') return name.substr(0, 2);
    return std::string();
}

std::string last_part(const std::string& name) {
    return name.substr(directory_part(name).size());
}

// The drive a DOS name lies on (0 = A).
int drive_of(const std::string& name) {
    if (name.size() >= 2 && name[1] == ':') {
        char letter = static_cast<char>(upper(name.substr(0, 1))[0]);
        if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    }
    return dos_current_drive();
}

// The host path a DOS name leads to; false when its directory does not exist.
bool host_path(const std::string& dos_name, std::string* path) {
    char buffer[host_path_room];
    if (host_resolve_name(dos_name.c_str(), buffer, sizeof buffer) != dos_ok) return false;
    *path = buffer;
    return true;
}

std::string host_last_of(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The directory that holds the entry of a DOS name, opened beneath its drive; -1 when the way
// is not there or leaves the drive.
int open_place(const std::string& dos_name, std::string* entry) {
    char name[host_path_room];
    int directory = -1;
    if (host_open_place(dos_name.c_str(), &directory, name, sizeof name) != dos_ok) return -1;
    *entry = name;
    return directory;
}

// ---- Names with wildcards ----------------------------------------------------------------------

// The name a wildcard target gives a source name, as DOS forms it: a "?" takes the source's
// character at its place, any other character stands.
std::string apply_wildcards(const std::string& source, const std::string& pattern) {
    std::string from = name_fields(source, NameForm::target);
    std::string to = name_fields(pattern, NameForm::target);
    std::string out(11, ' ');
    for (size_t i = 0; i < 11; ++i)
        out[i] = to[i] == '?' ? from[i] : to[i];
    // A field that ends in blanks ends there, even when the pattern's letters follow.
    std::string base = out.substr(0, 8), ext = out.substr(8);
    base = base.substr(0, base.find(' '));
    ext = ext.substr(0, ext.find(' '));
    return ext.empty() ? base : base + "." + ext;
}

// The entries a DOS search finds for a pattern (normal and read-only files; with_directories
// adds directories).
std::vector<DosFoundFile> find_entries(const std::string& pattern, bool with_directories) {
    std::vector<DosFoundFile> found;
    DosFoundFile entry;
    uint8_t attributes = with_directories ? attribute_directory : attribute_normal;
    if (dos_find_first(pattern.c_str(), attributes, &entry) != dos_ok) return found;
    do {
        found.push_back(entry);
    } while (dos_find_next(&entry) == dos_ok);
    return found;
}

bool is_host_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_dos_directory(const std::string& dos_name) {
    if (dos_name.empty()) return true;
    std::string last = last_part(dos_name);
    if (last.empty() || last == "." || last == "..") return true;
    std::string path;
    return host_path(dos_name, &path) && is_host_directory(path);
}

// Joins a directory part and a name ("SUB" + "A.TXT" = "SUB\A.TXT").
std::string join_dos(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    char last = directory.back();
    if (last == '\\' || last == '/' || last == ':') return directory + name;
    return directory + "\\" + name;
}

std::vector<std::string> parameters(const std::string& arguments) {
    std::vector<std::string> words;
    for (const std::string& word : split_words(arguments))
        if (word[0] != '/') words.push_back(word);
    return words;
}

// ---- COPY --------------------------------------------------------------------------------------

// A file beside the target that nobody else has named, for writing.
int create_temporary(int directory, std::string* name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = ".dosbat-copy." + std::to_string(getpid()) + "." + std::to_string(counter++);
        int fd = openat(directory, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes the bytes of every source into the target (a DOS name) through a file beside it,
// flushed and renamed over the target, all beneath the drive. A target whose way leaves the
// drive or passes a link is refused as DEL refuses it. Returns an empty text, or the DOS message
// of the failure.
std::string replace_atomically(const std::vector<std::string>& sources,
                               const std::string& target_name) {
    std::string found;
    if (host_path(target_name, &found) && found == "/dev/null") return std::string(); // NUL
    std::string entry;
    int directory = open_place(target_name, &entry);
    if (directory < 0) return "Access denied";
    struct stat old;
    bool exists = fstatat(directory, entry.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if ((exists && S_ISDIR(old.st_mode)) ||
        (exists && S_ISREG(old.st_mode) && !(old.st_mode & S_IWUSR))) {
        close(directory);
        return "Access denied";
    }
    std::string temporary;
    int out = create_temporary(directory, &temporary);
    if (out < 0) {
        close(directory);
        return "File creation error";
    }
    bool ok = true;
    std::string message;
    for (const std::string& source : sources) {
        int in = open(source.c_str(), O_RDONLY);
        if (in < 0) {
            ok = false;
            message = errno == ENOENT ? "File not found" : "Access denied"; // there, unreadable
            break;
        }
        char buffer[65536];
        ssize_t n;
        while (ok && (n = read(in, buffer, sizeof buffer)) != 0) {
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                message = "Read fault";
                break;
            }
            for (ssize_t done = 0; ok && done < n;) {
                ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    ok = false;
                    message = errno == ENOSPC ? "Insufficient disk space" : "Write fault";
                    break;
                }
                done += w;
            }
        }
        close(in);
        if (!ok) break;
    }
    // The target keeps its permissions when it was ours; another user's file (or none) gives
    // way to a new file of ours with the permissions a new file gets.
    mode_t mask = umask(0);
    umask(mask);
    bool kept = exists && S_ISREG(old.st_mode) && old.st_uid == geteuid();
    mode_t mode = kept ? (old.st_mode & 0777) : (host_new_file_mode(0) & ~mask);
    if (ok && (fchmod(out, mode) != 0 || fsync(out) != 0)) {
        ok = false;
        message = errno == ENOSPC ? "Insufficient disk space" : "Write fault";
    }
    if (close(out) != 0 && ok) {
        ok = false;
        message = "Write fault";
    }
    if (ok && renameat(directory, temporary.c_str(), directory, entry.c_str()) != 0) {
        ok = false;
        message = "Access denied";
    }
    if (!ok) {
        unlinkat(directory, temporary.c_str(), 0);
        close(directory);
        return message;
    }
    fsync(directory); // the rename itself reaches the disk with the directory
    close(directory);
    return std::string();
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void report_copied(int count) {
    char text[48];
    snprintf(text, sizeof text, "%9d file(s) copied", count);
    say(text);
}

// One source file of a COPY: its DOS name (as shown) and host path.
struct CopySource {
    std::string dos_name;
    std::string path;
};

// Whether the last part of a DOS name is a device (CON, PRN, NUL, ...), in any directory.
int device_of(const std::string& dos_name) {
    return host_device_named(last_part(dos_name).c_str());
}

// The bytes a device gives, read once up to its end or a Ctrl-Z (the end of what is typed at
// CON), held in a file of memory whose host path is set; false when the device is not there.
// A line typed at a terminal ends in CR LF, as DOS's console gives it.
bool device_source(int device, std::string* path) {
    static int held = -1; // the bytes of the last device read, kept until the next one
    int in = host_open_device(device, O_RDONLY);
    if (in < 0) return false;
    bool terminal = isatty(in);
    std::string bytes;
    char c;
    for (;;) {
        ssize_t n = read(in, &c, 1);
        if (n < 0 && errno == EINTR && !break_pressed) continue;
        if (n <= 0 || c == 0x1A) break;
        if (c == '\n' && terminal && (bytes.empty() || bytes.back() != '\r')) bytes += '\r';
        bytes += c;
    }
    close(in);
    if (held >= 0) close(held);
    held = memfd_create("dosbat-device", MFD_CLOEXEC);
    if (held < 0) return false;
    for (size_t done = 0; done < bytes.size();) {
        ssize_t w = write(held, bytes.data() + done, bytes.size() - done);
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    *path = "/proc/self/fd/" + std::to_string(held);
    return true;
}

// Writes the sources to a device as they are (CON shows them, NUL swallows them). Returns an
// empty text or the DOS message.
std::string copy_to_device(const std::vector<std::string>& sources, int device) {
    std::string fault = std::string("Write fault error writing device ") + host_device_name(device);
    int out = host_open_device(device, O_WRONLY);
    if (out < 0) return fault;
    std::string message;
    for (const std::string& source : sources) {
        int in = open(source.c_str(), O_RDONLY);
        if (in < 0) {
            message = "File not found";
            break;
        }
        char buffer[65536];
        ssize_t n;
        while (message.empty() && (n = read(in, buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                message = "Read fault";
                break;
            }
            for (ssize_t done = 0; done < n;) {
                ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    message = fault;
                    break;
                }
                done += w;
            }
        }
        close(in);
        if (!message.empty()) break;
    }
    close(out);
    return message;
}

// Puts the sources into the target: a device takes them as they come, a file is replaced
// atomically. Returns an empty text or the DOS message.
std::string copy_into(const std::vector<std::string>& sources, const std::string& target_name) {
    if (int device = device_of(target_name)) return copy_to_device(sources, device);
    return replace_atomically(sources, target_name);
}

// The files a source name stands for: the matches of a wildcard, the files of a directory, the
// file itself.
std::vector<CopySource> copy_sources(const std::string& name, bool* wildcard) {
    std::vector<CopySource> sources;
    std::string pattern = name;
    if (!has_wildcards(name) && is_dos_directory(name)) pattern = join_dos(name, "*.*");
    *wildcard = has_wildcards(pattern);
    if (!*wildcard) {
        std::string path;
        struct stat st;
        int device = device_of(name);
        if (device && host_path(name, &path) && path != "/dev/null") {
            if (device_source(device, &path)) sources.push_back({name, path});
            return sources;
        }
        if (host_path(name, &path) &&
            (path == "/dev/null" || (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))))
            sources.push_back({name, path});
        return sources;
    }
    std::string directory = directory_part(pattern);
    for (const DosFoundFile& entry : find_entries(pattern, false)) {
        std::string dos_name = directory + entry.name;
        std::string path;
        if (host_path(dos_name, &path)) sources.push_back({dos_name, path});
    }
    return sources;
}

// ---- DEL ---------------------------------------------------------------------------------------

// Erases an entry of an open directory; an open batch file's entry going makes it read anew.
bool erase_at(int dir, const std::string& entry, const struct stat& st) {
    if (unlinkat(dir, entry.c_str(), 0) != 0) return false;
    batch_file_written(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
    return true;
}

// Erases one entry found for a DOS name, reached beneath its drive and never followed.
// Returns an empty text or the DOS message.
std::string erase_entry(const std::string& dos_name) {
    std::string path;
    if (device_of(dos_name) || !host_path(dos_name, &path) || path == "/dev/null")
        return "File not found";
    std::string entry;
    int dir = open_place(dos_name, &entry);
    if (dir < 0) return "File not found";
    struct stat st;
    std::string message;
    if (fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        message = "File not found";
    else if (S_ISDIR(st.st_mode))
        message = "Access denied";
    else if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        message = "Access denied"; // a read-only file stays, as DOS refuses to erase it
    else if (!erase_at(dir, entry, st))
        message = "Access denied";
    close(dir);
    return message;
}

bool confirm_all() {
    put_text("All files in directory will be deleted!\r\nAre you sure (Y/N)?");
    std::string answer;
    char c;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
        answer += c;
    say("");
    answer = upper(trim(answer));
    return !answer.empty() && answer[0] == 'Y';
}

// The directory of the latest erase by a name with a drive and a path from its root, kept open
// for the next: a batch file of DISK erases its files a line each, mostly many in one directory.
// It was opened beneath the drive, and it stands for the name while no program has run and no
// command has replaced, renamed or removed an entry (erasing files leaves the directories).
struct KeptPlace {
    std::string directory; // the DOS name's directory part, as written
    int handle = -1;       // the directory, opened beneath its drive
    uint32_t changes = 0;  // shell.change_points then
    uint32_t names = 0;    // shell.name_changes then
};

KeptPlace kept_place;

// The directory holding the entry of a DOS name, kept open or opened beneath its drive, with the
// entry as the host spells it (as_written: the kept directory, the entry as the name writes it);
// -1 when the way is not there or leaves the drive. The handle is the caller's to close when
// *kept is false.
int place_of_erase(const std::string& dos_name, bool as_written, std::string* entry, bool* kept) {
    std::string directory = directory_part(dos_name);
    bool keepable = directory.size() > 2 && directory[1] == ':' && directory[2] == '\\';
    *kept = false;
    if (as_written) {
        std::string name = last_part(dos_name);
        if (!keepable || kept_place.handle < 0 || kept_place.directory != directory ||
            kept_place.changes != shell.change_points || kept_place.names != shell.name_changes ||
            name.empty() || host_device_named(name.c_str()))
            return -1;
        host_hand_over_writes(); // the entry is looked at on the host
        *entry = name;
        *kept = true;
        return kept_place.handle;
    }
    int dir = open_place(dos_name, entry);
    if (dir < 0 || !keepable) return dir;
    if (kept_place.handle >= 0) close(kept_place.handle);
    kept_place = {directory, dir, shell.change_points, shell.name_changes};
    *kept = true;
    return dir;
}

// Erases the regular file a name without wildcards leads to, its directory opened beneath the
// drive, the file never followed. false, having changed nothing, when the name leads to no
// regular file (a directory, a link in its place, nothing), which the steps after decide.
bool erase_exact_file(const std::string& name, std::string* message) {
    std::string entry;
    bool kept;
    struct stat st;
    // The kept directory when the name as written is there, else the way found anew, where the
    // host's spelling of the name is looked for regardless of case.
    int dir = place_of_erase(name, true, &entry, &kept);
    if (dir >= 0 && fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) dir = -1;
    if (dir < 0) {
        dir = place_of_erase(name, false, &entry, &kept);
        if (dir < 0) return false;
        if (fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) st.st_mode = 0;
    }
    bool regular = S_ISREG(st.st_mode);
    // A read-only file stays, as DOS refuses to erase it.
    if (regular && (!(st.st_mode & S_IWUSR) || !erase_at(dir, entry, st)))
        *message = "Access denied";
    if (!kept) close(dir);
    return regular;
}

void erase_name(const std::string& name) {
    std::string message;
    if (!has_wildcards(name) && erase_exact_file(name, &message)) {
        if (!message.empty()) fail(message);
        return;
    }
    std::string pattern = name;
    if (!has_wildcards(name) && is_dos_directory(name)) {
        // A batch line that names one file must never empty a directory that has taken the
        // file's place, nor wait for a "Y" that nobody sees when its output goes to NUL: only a
        // DEL typed (or given after /C) erases a directory's files, after asking.
        if (!shell.batches.empty()) fail("Access denied");
        pattern = join_dos(name, "*.*");
    }
    if (!has_wildcards(pattern)) {
        std::string message = erase_entry(pattern);
        if (!message.empty()) fail(message);
        return;
    }
    if (name_fields(last_part(pattern), NameForm::search) == std::string(11, '?') && !confirm_all())
        return;
    std::vector<DosFoundFile> entries = find_entries(pattern, false);
    if (entries.empty()) fail("File not found");
    std::string directory = directory_part(pattern);
    for (const DosFoundFile& entry : entries) {
        std::string message = erase_entry(directory + entry.name);
        if (!message.empty()) say(message);
    }
}

// ---- DIR ---------------------------------------------------------------------------------------

std::string with_commas(unsigned long long value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string padded(const std::string& text, size_t width, bool right) {
    if (text.size() >= width) return text;
    std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

std::string stamp_of(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::string();
    struct tm local;
    localtime_r(&st.st_mtime, &local);
    int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[32];
    snprintf(text, sizeof text, "%02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
             local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
    return text;
}

} // namespace

// ---- The commands -------------------------------------------------------------------------------

bool name_exists(const std::string& dos_name) {
    DosFoundFile entry;
    return dos_find_first(dos_name.c_str(), attribute_normal, &entry) == dos_ok;
}

std::vector<std::string> find_names(const std::string& pattern) {
    std::vector<std::string> names;
    for (const DosFoundFile& entry : find_entries(pattern, false))
        names.push_back(entry.name);
    return names;
}

// The names of a COPY without its switches, which stand apart or right after a name ("A.TXT/B",
// as DOS reads a "/"). /A, /B, /V, /Y and /-Y are DOS's and change nothing here (the bytes are
// copied as they are, and the target replaced without asking); another ends the command.
std::vector<std::string> copy_parameters(const std::string& arguments) {
    std::vector<std::string> names;
    for (const std::string& word : split_words(arguments)) {
        std::string name;
        bool quoted = false;
        size_t at = 0;
        for (; at < word.size() && (quoted || word[at] != '/'); ++at) {
            if (word[at] == '"') quoted = !quoted;
            name += word[at];
        }
        if (!name.empty()) names.push_back(name);
        while (at < word.size()) {
            size_t next = word.find('/', at + 1);
            std::string option = upper(word.substr(at, next - at));
            if (option != "/A" && option != "/B" && option != "/V" && option != "/Y" &&
                option != "/-Y")
                fail("Invalid switch - " + option);
            at = next == std::string::npos ? word.size() : next;
        }
    }
    return names;
}

// The words of a COPY with the sources joined by "+" put together into one ("A + B" is "A+B").
std::vector<std::string> copy_words(const std::string& arguments) {
    std::vector<std::string> words;
    bool join = false;
    for (const std::string& word : copy_parameters(arguments)) {
        if (!words.empty() && (join || word[0] == '+'))
            words.back() += word;
        else
            words.push_back(word);
        join = words.back().back() == '+';
    }
    return words;
}

// COPY A+B[+...] [C]: the sources one after the other into C, or appended to A when C is left
// out; the target is replaced atomically like any other.
void copy_joined(const std::string& sum, const std::string& target_name) {
    std::vector<std::string> paths;
    std::vector<std::string> shown;
    size_t start = 0;
    std::string first;
    while (start <= sum.size()) {
        size_t end = sum.find('+', start);
        if (end == std::string::npos) end = sum.size();
        std::string name = unquote(sum.substr(start, end - start));
        start = end + 1;
        if (name.empty()) continue;
        if (first.empty()) first = name;
        bool wildcard = false;
        for (const CopySource& source : copy_sources(name, &wildcard)) {
            paths.push_back(source.path);
            shown.push_back(upper(source.dos_name));
        }
    }
    if (paths.empty()) {
        say("File not found - " + first);
        report_copied(0);
        return;
    }
    std::string target;
    std::string written = target_name.empty() ? first : target_name;
    if (!host_path(written, &target) || is_host_directory(target)) fail("Invalid directory");
    for (const std::string& name : shown)
        say(name);
    std::string message = copy_into(paths, written);
    if (!message.empty()) {
        say(message);
        report_copied(0);
        return;
    }
    report_copied(1);
}

void command_copy(const std::string& arguments) {
    std::vector<std::string> words = copy_words(arguments);
    if (words.empty()) fail("Required parameter missing");
    if (words.size() > 2) fail("Too many parameters");
    if (words[0].find('+') != std::string::npos) {
        copy_joined(words[0], words.size() > 1 ? unquote(words[1]) : std::string());
        return;
    }
    std::string source_name = unquote(words[0]);
    std::string target_name = words.size() > 1 ? unquote(words[1]) : std::string();
    bool wildcard = false;
    std::vector<CopySource> sources = copy_sources(source_name, &wildcard);
    if (sources.empty()) {
        say("File not found - " + source_name);
        report_copied(0);
        return;
    }
    // Into a directory, each file keeps its name; a wildcard target renames each one; a plain
    // file name takes them all, one after the other.
    bool into_directory = is_dos_directory(target_name);
    bool renaming = has_wildcards(target_name);
    int copied = 0;
    if (!into_directory && !renaming) {
        std::string target;
        if (!host_path(target_name, &target)) fail("Invalid directory");
        std::vector<std::string> paths;
        for (const CopySource& source : sources) {
            if (same_file(source.path, target)) {
                if (sources.size() == 1) {
                    say("File cannot be copied onto itself");
                    report_copied(0);
                    return;
                }
                continue; // DOS skips the target among its own sources
            }
            if (wildcard) say(upper(source.dos_name));
            paths.push_back(source.path);
        }
        std::string message = copy_into(paths, target_name);
        if (!message.empty()) {
            say(message);
            report_copied(0);
            return;
        }
        report_copied(wildcard ? static_cast<int>(paths.size()) : 1);
        return;
    }
    std::string directory = into_directory ? target_name : directory_part(target_name);
    for (const CopySource& source : sources) {
        std::string name = last_part(source.dos_name);
        if (renaming) name = apply_wildcards(name, last_part(target_name));
        std::string target;
        if (!host_path(join_dos(directory, name), &target)) {
            say("Invalid directory");
            break;
        }
        if (wildcard) say(upper(source.dos_name));
        if (same_file(source.path, target)) {
            say("File cannot be copied onto itself");
            continue;
        }
        std::string message = copy_into({source.path}, join_dos(directory, name));
        if (!message.empty()) {
            say(message);
            break;
        }
        ++copied;
    }
    report_copied(copied);
}

void command_del(const std::string& arguments) {
    std::vector<std::string> words = parameters(arguments);
    if (words.empty()) fail("Required parameter missing");
    for (const std::string& word : words)
        erase_name(unquote(word));
}

void command_type(const std::string& arguments) {
    std::vector<std::string> words = parameters(arguments);
    if (words.empty()) fail("Required parameter missing");
    for (const std::string& word : words) {
        std::string name = unquote(word);
        uint16_t handle;
        if (has_wildcards(name) || dos_open_file(name.c_str(), access_read, &handle) != dos_ok)
            fail("File not found - " + name);
        char buffer[4096];
        uint16_t done;
        bool ended = false;
        while (!ended && dos_read_file(handle, buffer, sizeof buffer, &done) == dos_ok && done) {
            std::string text(buffer, done);
            size_t stop = text.find('\x1A'); // the end of a DOS text file
            if (stop != std::string::npos) {
                text.resize(stop);
                ended = true;
            }
            put_text(text);
        }
        dos_close_file(handle);
    }
}

void command_cd(const std::string& arguments) {
    std::string name = unquote(trim(arguments));
    if (name.empty() || (name.size() == 2 && name[1] == ':')) {
        int drive = drive_of(name);
        char directory[80];
        if (dos_current_directory(static_cast<uint8_t>(drive + 1), directory) != dos_ok)
            fail("Invalid drive");
        say(std::string(1, static_cast<char>('A' + drive)) + ":\\" + upper(directory));
        return;
    }
    if (host_set_directory(name.c_str()) != dos_ok) fail("Invalid directory");
}

// Whether a new entry may have this name: no wildcard, redirection sign, quote or control
// character, and not dots alone, as DOS refuses them.
bool makeable_name(const std::string& name) {
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) return false;
    if (host_device_named(name.c_str())) return false; // a device, not a new entry
    for (unsigned char c : name)
        if (c < 0x20 || strchr("\"*?<>|", c)) return false;
    return true;
}

void command_md(const std::string& arguments) {
    std::vector<std::string> words = parameters(arguments);
    if (words.empty()) fail("Required parameter missing");
    std::string name = unquote(words[0]);
    std::string path, entry;
    if (!host_path(name, &path) || !makeable_name(last_part(name)))
        fail("Unable to create directory");
    int dir = open_place(name, &entry);
    bool made = dir >= 0 && mkdirat(dir, entry.c_str(), 0777) == 0;
    if (dir >= 0) close(dir);
    if (!made) fail("Unable to create directory");
}

void command_rd(const std::string& arguments) {
    std::vector<std::string> words = parameters(arguments);
    if (words.empty()) fail("Required parameter missing");
    std::string name = unquote(words[0]);
    std::string path, entry;
    // The current directory of the current drive cannot go (same_file with ".").
    int dir = -1;
    bool removed = host_path(name, &path) && !last_part(name).empty() && is_host_directory(path) &&
                   !same_file(path, ".") && (dir = open_place(name, &entry)) >= 0 &&
                   unlinkat(dir, entry.c_str(), AT_REMOVEDIR) == 0;
    if (dir >= 0) close(dir);
    if (!removed) fail("Invalid path, not directory,\r\nor directory not empty");
}

void command_ren(const std::string& arguments) {
    std::vector<std::string> words = parameters(arguments);
    if (words.size() < 2) fail("Required parameter missing");
    std::string source_name = unquote(words[0]);
    std::string new_name = unquote(words[1]);
    if (!directory_part(new_name).empty()) fail("Invalid parameter");
    std::vector<std::string> names;
    if (has_wildcards(source_name)) {
        for (const DosFoundFile& entry : find_entries(source_name, false))
            names.push_back(entry.name);
    } else if (!device_of(source_name)) {
        std::string path;
        if (host_path(source_name, &path) && access(path.c_str(), F_OK) == 0)
            names.push_back(host_last_of(path));
    }
    if (names.empty()) fail("Duplicate file name or file not found");
    std::string directory = directory_part(source_name);
    bool failed = false;
    for (const std::string& name : names) {
        std::string target = has_wildcards(new_name) ? apply_wildcards(name, new_name) : new_name;
        std::string from, to, entry;
        if (!makeable_name(target) || !host_path(directory + name, &from)) {
            failed = true;
            continue;
        }
        // A name that exists already (in any letter case) is another file, unless it is this one.
        bool taken = host_path(directory + target, &to) && access(to.c_str(), F_OK) == 0;
        if (taken && !same_file(from, to)) {
            failed = true;
            continue;
        }
        // Both names in the directory opened beneath the drive; a name taken meanwhile stays.
        int dir = open_place(directory + name, &entry);
        unsigned flags = taken ? 0 : RENAME_NOREPLACE;
        if (dir < 0 || renameat2(dir, entry.c_str(), dir, target.c_str(), flags) != 0)
            failed = true;
        if (dir >= 0) close(dir);
    }
    if (failed) fail("Duplicate file name or file not found");
}

void command_dir(const std::string& arguments) {
    bool bare = false, wide = false;
    std::string name;
    for (const std::string& word : split_words(arguments)) {
        if (word[0] == '/') {
            std::string option = upper(word);
            if (option.find('B') != std::string::npos) bare = true;
            if (option.find('W') != std::string::npos) wide = true;
            continue;
        }
        name = unquote(word);
    }
    std::string pattern = name;
    if (pattern.empty() || (!has_wildcards(pattern) && is_dos_directory(pattern)))
        pattern = join_dos(pattern, "*.*");
    else if (last_part(pattern).find('.') == std::string::npos && !has_wildcards(pattern))
        pattern += ".*";
    std::vector<DosFoundFile> entries = find_entries(pattern, true);
    std::string directory = directory_part(pattern);
    int drive = drive_of(pattern);
    if (!bare) {
        char current[80] = "";
        std::string shown;
        std::string written = directory;
        if (!written.empty() && written.size() >= 2 && written[1] == ':')
            written = written.substr(2);
        if (!written.empty() && (written[0] == '\\' || written[0] == '/')) {
            shown = written;
        } else {
            dos_current_directory(static_cast<uint8_t>(drive + 1), current);
            shown = std::string("\\") + upper(current);
            if (!written.empty()) shown = join_dos(shown, written);
        }
        while (shown.size() > 1 && (shown.back() == '\\' || shown.back() == '/'))
            shown.pop_back();
        say("");
        say(std::string(" Volume in drive ") + static_cast<char>('A' + drive) + " has no label");
        say(std::string(" Directory of ") + static_cast<char>('A' + drive) + ":" + shown);
        say("");
    }
    if (entries.empty()) {
        if (!bare) fail("File not found");
        return;
    }
    unsigned long long bytes = 0;
    int files = 0, column = 0;
    for (const DosFoundFile& entry : entries) {
        bool is_dir = entry.attributes & attribute_directory;
        std::string shown_name = upper(entry.name);
        if (!is_dir) {
            ++files;
            bytes += entry.size;
        }
        if (bare) {
            if (shown_name != "." && shown_name != "..") say(upper(shown_name));
            continue;
        }
        size_t dot = shown_name.find('.');
        std::string base = shown_name, ext;
        if (dot != std::string::npos && shown_name != "." && shown_name != "..") {
            base = shown_name.substr(0, dot);
            ext = shown_name.substr(dot + 1);
        }
        if (wide) {
            std::string cell = is_dir ? "[" + shown_name + "]" : shown_name;
            put_text(padded(cell, 16, false));
            if (++column == 5) {
                say("");
                column = 0;
            }
            continue;
        }
        std::string path;
        host_path(directory + entry.name, &path);
        std::string size = is_dir ? "<DIR>     " : padded(with_commas(entry.size), 10, true);
        say(padded(base, 8, false) + " " + padded(ext, 3, false) + " " + size + " " +
            stamp_of(path));
    }
    if (bare) return;
    if (wide && column) say("");
    uint32_t free_bytes = 0;
    dos_free_space(static_cast<uint8_t>(drive + 1), &free_bytes);
    say(padded(std::to_string(files), 9, true) + " file(s) " +
        padded(with_commas(bytes), 14, true) + " bytes");
    say(padded(with_commas(free_bytes), 33, true) + " bytes free");
}

void change_drive(const std::string& word) {
    int drive = drive_of(word);
    char directory[80];
    if (dos_current_directory(static_cast<uint8_t>(drive + 1), directory) != dos_ok)
        fail("Invalid drive");
    dos_select_drive(static_cast<uint8_t>(drive));
}
