// DISK, our stand-in for the outside utility the cleaner starts.
//
//   DISK /T /B *.EXT      (the switches may also be written together: DISK/T/B *.EXT)
//
// Walks the whole tree of the current drive and writes to standard output a batch file that,
// run with the parameter ERASE, erases every regular file whose extension is EXT (regardless of
// case; the extension is what follows the last dot of the name), and that erases nothing when run
// without it. Every erase is a line of its own, "IF "%1"=="ERASE" DEL D:\PATH\NAME", so each
// batch file it writes may be appended to another and still mean the same.
//
// A line must erase exactly its one file in any DOS command interpreter, so a name goes into a
// line only when nothing in it can act as a command, a parameter, a separator, a redirection or
// a wildcard; a name with blanks is quoted. Every other name is left out with a REM line that
// shows it with those characters as "?", and is named on standard error. The walk follows no
// symbolic link, enters no other file system and lists no directory. Files that DEL would refuse
// (read-only, hidden, system) are left out with a REM line. A batch file (.BAT) is never erased
// by the batch file that is running it: its line holds "%0" tests against the name the running
// batch file was started by.
#include "standins/disk/disk.h"

#include "platform/platform.h"

#include <cstdint>

void (*disk_output)(const char* line) = nullptr;

namespace {

// Longest batch line a DOS command interpreter reads.
constexpr uint16_t line_limit = 127;
// Longest path, drive included, that DOS resolves: a file deeper than that cannot be erased by a
// line in DOS, so it is not listed on any target.
constexpr uint16_t path_limit = 79;
constexpr uint16_t path_room = line_limit + 1;
// Deepest directory nesting a path of path_limit can hold ("\X" per level).
constexpr uint16_t depth_limit = path_limit / 2 + 1;

const char erase_test[] = "IF \"%1\"==\"ERASE\" ";

// The run's settings and its one output line.
struct Disk {
    char extension[path_room]; // EXT of the pattern, without the dot
    char path[path_room];      // the entry being looked at: "D:\DIR\NAME"
    uint16_t path_length;      // characters of path in use
    char line[path_room * 4];  // the line being built
    uint16_t line_length;      // characters of line in use
    DosDirectoryEntry entry;   // the entry the walk looks at
    uint8_t full;              // a line found no room on the disk: nothing more is written
    // The listing of every directory level being walked: kept here, not on the stack, which on
    // DOS holds only a few KiB.
    DosDirectoryListing listings[depth_limit];
};

Disk disk;

uint16_t text_length(const char* text) {
    uint16_t n = 0;
    while (text[n])
        ++n;
    return n;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

int same_nocase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b)) return 0;
    return *a == *b;
}

void write_handle(uint16_t handle, const char* text, uint16_t length) {
    uint16_t done = 0;
    dos_write_file(handle, text, length, &done);
}

void write_error(const char* text) {
    write_handle(2, text, text_length(text));
}

// ---- The line being built --------------------------------------------------------------------

void line_start() {
    disk.line_length = 0;
    disk.line[0] = 0;
}

void line_add(const char* text, uint16_t length) {
    for (uint16_t i = 0; i < length && disk.line_length + 1u < sizeof disk.line; ++i)
        disk.line[disk.line_length++] = text[i];
    disk.line[disk.line_length] = 0;
}

void line_add(const char* text) {
    line_add(text, text_length(text));
}

// Writes the line, cut to the longest a batch line may be, with CR LF. A line the disk has no
// room for is taken back whole, and none follows: a line cut short could name another file
// ("DEL D:\REPORT.B" of "DEL D:\REPORT.BAK"), so the batch file ends with the last whole line.
void line_write() {
    uint16_t n = disk.line_length > line_limit ? line_limit : disk.line_length;
    if (disk_output) {
        disk.line[n] = 0;
        disk_output(disk.line);
        return;
    }
    if (disk.full) return;
    disk.line[n] = '\r';
    disk.line[n + 1] = '\n';
    uint16_t length = static_cast<uint16_t>(n + 2);
    uint16_t done = 0;
    dos_write_file(stdout_handle, disk.line, length, &done);
    if (done == length) return;
    disk.full = 1;
    if (done == 0) return;
    if (dos_seek_file(stdout_handle, seek_from_current, -static_cast<int32_t>(done), nullptr) ==
        dos_ok)
        dos_cut_file(stdout_handle);
}

// ---- Names a batch line can carry ------------------------------------------------------------

// Characters a DEL line can hold without any meaning to a command interpreter: letters, digits,
// the punctuation DOS allows in names, the blank (the name is then quoted) and the upper half of
// the code page. Percent signs, quotes, redirection and pipe signs, wildcards, separators
// (",", ";", "="), the switch sign, "+", backslash, colon and control characters are not.
int safe_character(unsigned char c) {
    if (c >= 0x80) return 1;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 1;
    for (const char* p = " !#$&'()-@^_`{}~."; *p; ++p)
        if (c == static_cast<unsigned char>(*p)) return 1;
    return 0;
}

// Adds text in capitals for a REM line, each character that is not safe in a line shown as "?".
void line_add_masked(const char* text, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char shown = safe_character(c) || c == '\\' || c == ':' ? upper(text[i]) : '?';
        line_add(&shown, 1);
    }
}

// Writes a name to standard error as it is, but for control characters, shown as "?".
void write_error_name(const char* text, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) {
        char c = static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F ? '?' : text[i];
        write_handle(2, &c, 1);
    }
}

// Names that DOS takes for a device whatever directory and extension they are written with.
int device_name(const char* name) {
    static const char* const devices[] = {"NUL",  "CON",  "AUX",  "PRN",  "CLOCK$", "LPT1",
                                          "LPT2", "LPT3", "LPT4", "COM1", "COM2",   "COM3",
                                          "COM4", "LPT5", "LPT6", "LPT7", "LPT8",   "LPT9",
                                          "COM5", "COM6", "COM7", "COM8", "COM9"};
    char base[9];
    uint16_t n = 0;
    while (name[n] && name[n] != '.' && n < 8) {
        base[n] = name[n];
        ++n;
    }
    if (name[n] && name[n] != '.') return 0;
    base[n] = 0;
    for (const char* device : devices)
        if (same_nocase(base, device)) return 1;
    return 0;
}

// 1 when a name can stand in a DEL line as a part of a path.
int safe_name(const char* name) {
    if (!name[0] || device_name(name)) return 0;
    for (const char* p = name; *p; ++p)
        if (!safe_character(static_cast<unsigned char>(*p))) return 0;
    return 1;
}

int has_blank(const char* text) {
    for (; *text; ++text)
        if (*text == ' ') return 1;
    return 0;
}

// 1 when the name's extension (after its last dot) is the pattern's, regardless of case.
int extension_matches(const char* name) {
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p)
        if (*p == '.') dot = p;
    return dot && same_nocase(dot + 1, disk.extension);
}

// ---- The lines written -----------------------------------------------------------------------

// "REM reason: D:\PATH\NAME" with the unsafe characters of the path shown as "?"; and, for a
// name left out because of its characters, the same on standard error with the name as it is.
void remark(const char* reason, const char* name, int tell) {
    line_start();
    line_add("REM ");
    line_add(reason);
    line_add(": ");
    line_add_masked(disk.path, disk.path_length);
    if (name) {
        line_add("\\");
        line_add_masked(name, text_length(name));
    }
    line_write();
    if (!tell) return;
    write_error("DISK: ");
    write_error(reason);
    write_error(": ");
    write_error_name(disk.path, disk.path_length);
    if (name) {
        write_error("\\");
        write_error_name(name, text_length(name));
    }
    write_error("\r\n");
}

// Adds the path, quoted when it holds a blank.
void line_add_path(const char* path, uint16_t length) {
    int quoted = has_blank(path);
    if (quoted) line_add("\"");
    line_add(path, length);
    if (quoted) line_add("\"");
}

// Adds a test that skips the erase when the running batch file was started by the path written
// in capitals (up to length characters).
void line_add_self_test(uint16_t length) {
    line_add("IF NOT \"%0\"==\"");
    for (uint16_t i = 0; i < length; ++i) {
        char c = upper(disk.path[i]);
        line_add(&c, 1);
    }
    line_add("\" ");
}

// The erase line of the file at disk.path; a remark when it cannot be written safely.
void list_file() {
    line_start();
    line_add(erase_test);
    // A batch file may be the one that runs this line: never erase it from under itself. The
    // name it was started by comes with or without its extension.
    if (same_nocase(disk.extension, "BAT") && !has_blank(disk.path)) {
        line_add_self_test(static_cast<uint16_t>(disk.path_length - 4));
        line_add_self_test(disk.path_length);
    }
    line_add("DEL ");
    line_add_path(disk.path, disk.path_length);
    if (disk.line_length > line_limit) {
        remark("LEFT OUT, ITS LINE WOULD BE TOO LONG", nullptr, 1);
        return;
    }
    line_write();
}

// ---- The walk --------------------------------------------------------------------------------

// Appends "\name" to the path; 0 (path unchanged) when the path would not fit.
int enter_name(const char* name) {
    uint16_t n = text_length(name);
    if (disk.path_length + 1 + n > path_limit) return 0;
    disk.path[disk.path_length] = '\\';
    for (uint16_t i = 0; i < n; ++i)
        disk.path[disk.path_length + 1 + i] = name[i];
    disk.path_length = static_cast<uint16_t>(disk.path_length + 1 + n);
    disk.path[disk.path_length] = 0;
    return 1;
}

void leave_name(uint16_t length) {
    disk.path_length = length;
    disk.path[length] = 0;
}

void walk(DosDirectoryListing* listing, uint16_t first, uint16_t depth);

// Looks at the entry the listing has just given.
void look_at(DosDirectoryListing* listing, uint16_t depth) {
    DosDirectoryEntry& entry = disk.entry;
    uint16_t kept = disk.path_length;
    int matches = extension_matches(entry.name);
    if (entry.kind == entry_file && !matches) return;
    // Only a file that may be listed needs its attributes (and its kind looked at once more).
    if (entry.kind == entry_file && dos_list_details(listing, &entry) != dos_ok) return;
    if (!safe_name(entry.name)) {
        if (entry.kind == entry_file)
            remark("LEFT OUT, A NAME A BATCH LINE CANNOT CARRY", entry.name, 1);
        if (entry.kind == entry_directory)
            remark("NOT SEARCHED, A NAME A BATCH LINE CANNOT CARRY", entry.name, 1);
        return;
    }
    switch (entry.kind) {
    case entry_file:
        if (!enter_name(entry.name)) {
            remark("LEFT OUT, ITS PATH WOULD BE TOO LONG", entry.name, 1);
        } else if (entry.attributes & (attribute_read_only | attribute_hidden | attribute_system)) {
            remark("LEFT OUT, READ-ONLY, HIDDEN OR SYSTEM", nullptr, 0);
        } else {
            list_file();
        }
        break;
    case entry_directory: {
        // A directory too deep for any file in it to have a path is not searched.
        if (depth + 1 >= depth_limit || !enter_name(entry.name) ||
            disk.path_length + 2 > path_limit) {
            leave_name(kept);
            remark("NOT SEARCHED, ITS PATHS WOULD BE TOO LONG", entry.name, 1);
            break;
        }
        DosDirectoryListing* below = &disk.listings[depth + 1];
        uint16_t first = dos_list_subdirectory(listing, entry.name, below, &disk.entry);
        if (first == dos_ok || first == dos_no_more_files) {
            walk(below, first, static_cast<uint16_t>(depth + 1));
        } else {
            remark("NOT SEARCHED, IT COULD NOT BE OPENED", nullptr, 1);
        }
        break;
    }
    case entry_link:
        if (enter_name(entry.name)) remark("NOT FOLLOWED, A LINK", nullptr, 0);
        break;
    case entry_mount:
        if (enter_name(entry.name)) remark("NOT SEARCHED, ANOTHER FILE SYSTEM", nullptr, 0);
        break;
    default:
        if (matches && enter_name(entry.name)) remark("LEFT OUT, NO REGULAR FILE", nullptr, 0);
        break;
    }
    leave_name(kept);
}

// Lists a directory whose first entry (or dos_no_more_files) the listing has given.
void walk(DosDirectoryListing* listing, uint16_t first, uint16_t depth) {
    for (uint16_t result = first; result == dos_ok && !disk.full;
         result = dos_list_next(listing, &disk.entry))
        look_at(listing, depth);
    dos_list_end(listing);
}

// ---- The command line --------------------------------------------------------------------------

int usage() {
    write_error("DISK: usage: DISK /T /B *.EXT  (EXT without wildcards)\r\n");
    line_start();
    line_add("REM DISK LISTED NOTHING: USAGE DISK /T /B *.EXT");
    line_write();
    return 1;
}

// Reads the switches and the pattern; 0 when they are not DISK's.
int read_arguments(const char* text, uint16_t length) {
    int tree = 0;
    int batch = 0;
    int patterns = 0;
    uint16_t i = 0;
    while (i < length) {
        char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '/') {
            char s = i + 1 < length ? upper(text[i + 1]) : 0;
            if (s == 'T')
                tree = 1;
            else if (s == 'B')
                batch = 1;
            else
                return 0;
            i = static_cast<uint16_t>(i + 2);
        } else {
            if (patterns++ || c != '*' || i + 1 >= length || text[i + 1] != '.') return 0;
            i = static_cast<uint16_t>(i + 2);
            uint16_t n = 0;
            while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '/') {
                unsigned char e = static_cast<unsigned char>(text[i]);
                if (e == '.' || e == '*' || e == '?' || !safe_character(e) || n + 1 >= path_room)
                    return 0;
                disk.extension[n++] = text[i++];
            }
            disk.extension[n] = 0;
            if (n == 0) return 0;
        }
    }
    return tree && batch && patterns == 1;
}

} // namespace

int disk_run(const char* arguments, uint16_t length) {
    disk.full = 0;
    if (!read_arguments(arguments, length)) return usage();
    disk.path[0] = static_cast<char>('A' + dos_current_drive());
    disk.path[1] = ':';
    disk.path[2] = 0;
    disk.path_length = 2;
    line_start();
    line_add("@ECHO OFF");
    line_write();
    line_start();
    line_add("REM DISK /T /B *.");
    line_add_masked(disk.extension, text_length(disk.extension));
    line_add(" ON ");
    line_add(disk.path);
    line_write();
    DosDirectoryListing* root = &disk.listings[0];
    uint16_t first = dos_list_root(root, &disk.entry);
    if (first == dos_ok || first == dos_no_more_files) {
        walk(root, first, 0);
    } else {
        remark("NOT SEARCHED, IT COULD NOT BE OPENED", nullptr, 1);
        return 1;
    }
    if (disk.full) {
        write_error("DISK: NO ROOM ON THE DISK, THE LISTING ENDS WITH THE LAST WHOLE LINE\r\n");
        return 1;
    }
    return 0;
}
