// Text files read and written by lines, the list of open files, the file-existence test and the
// comparison of two files.
//
// A line ends at a carriage return and line feed, at a line feed alone, or at a carriage return
// followed by anything else (that byte then starts the next line). The byte 1Ah where a line
// would start is the end of the text. Lines longer than a string holds are cut, but the next read
// still starts at the next line.
#include "services/system/text_file.h"

#include "platform/platform.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

namespace {

constexpr uint8_t carriage_return = 0x0D;
constexpr uint8_t line_feed = 0x0A;
constexpr uint8_t end_of_text = 0x1A;
constexpr uint16_t read_mode_flag = 0x0100;       // mode high byte: "r" without "w"
constexpr uint16_t line_text_room = 128;          // line buffer bytes 0 to 127: the line's text
constexpr uint16_t chunk_offset = line_text_room; // line buffer bytes 128 to 255: read ahead
constexpr uint16_t chunk_size = 128;
constexpr uint8_t any_file =
    attribute_normal | attribute_read_only | attribute_hidden | attribute_system;

// The records that are open, in order of opening; made by the first open, freed by
// close_all_files.
TextFile** open_files = nullptr;
uint16_t open_count = 0;
// Two open records name the same file: only then can a write through one leave bytes read ahead
// through the other stale. Found at every open and close, asked at every write.
bool names_shared = false;

bool same_name(const char* a, const char* b);
// names_shared := whether two records of the open-file list have the same name.
void note_shared_names();

// How a mode text asks for a file to be opened.
enum class OpenKind { read, write, update, append, create_only };

// Only the first two characters of the mode text count.
OpenKind kind_of_mode(const char* mode, bool* read_flag) {
    bool w = false, r = false, plus = false;
    for (int16_t i = 0; i < 2 && mode[i] != 0; ++i) {
        w = w || mode[i] == 'w';
        r = r || mode[i] == 'r';
        plus = plus || mode[i] == '+';
    }
    *read_flag = r && !w;
    if (plus) return *read_flag ? OpenKind::update : OpenKind::append;
    if (w) return OpenKind::write;
    if (r) return OpenKind::read;
    return OpenKind::create_only;
}

// A directory search for a file of a name that is already expanded.
int16_t found_as_file(const char* name) {
    if (name[0] == 0) return 0;
    DosFoundFile found;
    return dos_find_first(name, any_file, &found) == dos_ok ? 1 : 0;
}

int16_t access_of(OpenKind kind) {
    switch (kind) {
    case OpenKind::write:
        return access_write;
    case OpenKind::update:
    case OpenKind::append:
        return access_both;
    default:
        return access_read;
    }
}

// Opens or creates the file a mode asks for; a DOS error code.
uint16_t open_handle(const char* name, OpenKind kind, uint16_t* handle) {
    switch (kind) {
    case OpenKind::read:
        if (!found_as_file(name)) return dos_file_not_found;
        return dos_open_file(name, access_read, handle);
    case OpenKind::update:
        if (!found_as_file(name)) return dos_file_not_found;
        return dos_open_file(name, access_both, handle);
    case OpenKind::append:
        if (found_as_file(name)) return dos_open_file(name, access_both, handle);
        return dos_create_file(name, attribute_normal, handle);
    default:
        return dos_create_file(name, attribute_normal, handle);
    }
}

int16_t open_expanded(const char* name, const char* mode, TextFile* file) {
    if (name[0] == 0 || open_count >= open_file_limit) return 0;
    bool read_flag = false;
    OpenKind kind = kind_of_mode(mode, &read_flag);
    uint16_t handle = 0;
    if (open_handle(name, kind, &handle) != dos_ok) return 0;
    uint32_t size = 0;
    if (dos_seek_file(handle, seek_from_end, 0, &size) != dos_ok) {
        dos_close_file(handle);
        return 0;
    }
    int16_t length = string_length(name);
    if (length > copy_limit) length = copy_limit;
    file->name = static_cast<char*>(allocate_block(static_cast<uint16_t>(length + 1)));
    copy_string(name, file->name);
    file->line_buffer = static_cast<char*>(allocate_block(line_buffer_size));
    file->flags = text_file_open;
    file->mode = static_cast<uint16_t>(access_of(kind) | (read_flag ? read_mode_flag : 0));
    file->handle = handle;
    file->size = size;
    file->position = (kind == OpenKind::update || kind == OpenKind::append) ? size : 0;
    file->buffer_size[0] = line_buffer_size;
    file->buffer_size[1] = line_buffer_size;
    file->line_length = 0;
    file->line_cut = 0;
    file->handle_placed = 1;
    file->handle_at = size;
    file->ahead_start = 0;
    file->ahead_count = 0;
    open_files[open_count++] = file;
    note_shared_names();
    return 1;
}

bool is_open(const TextFile* file) {
    return (file->flags & text_file_open) != 0;
}

uint16_t access_byte(const TextFile* file) {
    return file->mode & 0xFF;
}

// Puts the handle's file pointer at a position, asking the system only when it stands elsewhere.
bool seek_to(TextFile* file, uint32_t position) {
    if (file->handle_placed && file->handle_at == position) return true;
    uint32_t at = 0;
    file->handle_placed = 0;
    if (dos_seek_file(file->handle, seek_from_start, static_cast<int32_t>(position), &at) !=
            dos_ok ||
        at != position)
        return false;
    file->handle_placed = 1;
    file->handle_at = position;
    return true;
}

// Reads up to count bytes from a position; the bytes read, 0 at the end or on failure.
uint16_t read_from(TextFile* file, uint32_t position, void* destination, uint16_t count) {
    if (!seek_to(file, position)) return 0;
    uint16_t done = 0;
    if (dos_read_file(file->handle, destination, count, &done) != dos_ok) {
        file->handle_placed = 0;
        return 0;
    }
    file->handle_at = position + done;
    return done;
}

// 1 when the read-ahead bytes hold the byte at a position.
bool ahead_holds(const TextFile* file, uint32_t position) {
    return file->ahead_count > 0 && position >= file->ahead_start &&
           position - file->ahead_start < file->ahead_count;
}

// Fills the read-ahead bytes from a position; false at the end of the file or on failure.
bool read_ahead(TextFile* file, uint32_t position) {
    uint8_t* ahead = reinterpret_cast<uint8_t*>(file->line_buffer + chunk_offset);
    file->ahead_count = read_from(file, position, ahead, chunk_size);
    file->ahead_start = position;
    return file->ahead_count > 0;
}

// The two expanded names are the same regardless of letter case.
bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y) return false;
        if (x == 0) return true;
    }
}

void note_shared_names() {
    names_shared = false;
    for (uint16_t i = 0; i < open_count; ++i)
        for (uint16_t j = static_cast<uint16_t>(i + 1); j < open_count; ++j)
            if (same_name(open_files[i]->name, open_files[j]->name)) names_shared = true;
}

// A write changes what a file holds: bytes read ahead of it, through this record or another
// of the same name, are no longer what the file holds.
void forget_read_ahead(const TextFile* written) {
    for (uint16_t i = 0; i < open_count; ++i) {
        TextFile* file = open_files[i];
        if (file->ahead_count != 0 &&
            (file == written || (names_shared && same_name(file->name, written->name))))
            file->ahead_count = 0;
    }
}

} // namespace

int16_t open_text_file(const char* name, const char* mode, TextFile* file) {
    if (open_files == nullptr) {
        open_files = static_cast<TextFile**>(allocate_block(open_file_limit * sizeof(TextFile*)));
        open_count = 0;
    }
    if (is_open(file)) return 0;
    char* expanded = take_work_buffer();
    expand_text(1, expanded, name);
    int16_t result = open_expanded(expanded, mode, file);
    give_work_buffer(expanded);
    return result;
}

int16_t read_line(char* destination, TextFile* file) {
    fill_bytes(destination, 0, assign_limit);
    if (!is_open(file) || access_byte(file) == access_write) return 0;
    file->line_length = 0;
    file->line_cut = 0;
    if (file->position == file->size) return 0;
    if (file->position > file->size) {
        // A carriage return was the last byte: the line was read, only the end is left.
        file->position = file->size;
        return 0;
    }

    char* text = file->line_buffer;
    uint8_t* chunk = reinterpret_cast<uint8_t*>(file->line_buffer + chunk_offset);
    uint32_t consumed = 0; // bytes of the file that belong to this line and its end
    uint32_t length = 0;   // characters of the line
    uint16_t kept = 0;     // characters of it in text
    bool after_return = false;
    bool ended = false;
    // The line starts in the bytes read ahead with the line before, or in a fresh read.
    uint16_t first = 0;
    bool held = ahead_holds(file, file->position);
    if (held) first = static_cast<uint16_t>(file->position - file->ahead_start);
    while (!ended) {
        if (!held && !read_ahead(file, file->position + consumed)) {
            // The end of the file ends the line. A carriage return as the very last byte
            // leaves the position one beyond it, where its line feed would have been.
            file->position += consumed + (after_return ? 1 : 0);
            break;
        }
        held = false;
        uint16_t count = file->ahead_count;
        for (uint16_t i = first; i < count; ++i) {
            if (!after_return) {
                // The run of text up to the next line end, taken whole.
                uint16_t end = i;
                while (end < count && chunk[end] != carriage_return && chunk[end] != line_feed)
                    ++end;
                uint16_t run = static_cast<uint16_t>(end - i);
                uint16_t room = static_cast<uint16_t>(copy_limit - kept);
                copy_bytes(text + kept, chunk + i, run < room ? run : room);
                kept = static_cast<uint16_t>(kept + (run < room ? run : room));
                consumed += run;
                length += run;
                i = end;
                if (i == count) break;
            }
            uint8_t byte = chunk[i];
            if (after_return) {
                if (byte == line_feed) ++consumed;
                ended = true;
                break;
            }
            ++consumed;
            if (byte == carriage_return) {
                after_return = true;
                continue;
            }
            if (byte == line_feed) {
                ended = true;
                break;
            }
            ++length;
            if (kept < copy_limit) text[kept++] = static_cast<char>(byte);
        }
        first = 0;
        if (ended) file->position += consumed;
    }
    text[kept] = 0;
    copy_string(text, destination);
    file->line_length = length;
    file->line_cut = length > static_cast<uint32_t>(copy_limit) ? 1 : 0;
    return consumed > 0 ? 1 : 0;
}

uint16_t read_bytes_at(TextFile* file, uint32_t offset, void* destination, uint16_t count) {
    if (!is_open(file) || access_byte(file) == access_write || count == 0) return 0;
    return read_from(file, offset, destination, count);
}

int16_t at_end_of_file(TextFile* file) {
    if (!is_open(file) || file->position == file->size) return 1;
    if (file->position > file->size) return 0;
    // The next line is read from the same bytes, so they are read ahead here.
    if (!ahead_holds(file, file->position) && !read_ahead(file, file->position)) return 1;
    uint8_t byte =
        static_cast<uint8_t>(file->line_buffer[chunk_offset + file->position - file->ahead_start]);
    return byte == end_of_text ? 1 : 0;
}

uint16_t text_bytes(int16_t kind, const char* text, int16_t maximum, char* destination) {
    if (maximum < 0) maximum = 0;
    char* work = take_work_buffer();
    if (kind == 1 || maximum == expand_limit)
        expand_text(1, work, text);
    else
        copy_string(text, work);
    int16_t length = string_length(work);
    if (length > maximum) length = maximum;
    copy_bytes(destination, work, static_cast<uint16_t>(length));
    give_work_buffer(work);
    uint16_t count = static_cast<uint16_t>(length);
    if (kind == 1) {
        destination[count++] = static_cast<char>(carriage_return);
        destination[count++] = static_cast<char>(line_feed);
    }
    return count;
}

int16_t write_text(int16_t kind, const char* text, int16_t maximum, TextFile* file) {
    if (!is_open(file) || access_byte(file) == access_read) return 0;
    if (maximum < 0) maximum = 0;
    const char* bytes = file->line_buffer;
    uint16_t count = 0;
    if (kind == 0 || kind == 1) {
        count = text_bytes(kind, text, maximum, file->line_buffer);
    } else if (kind == 2) {
        bytes = text;
        count = static_cast<uint16_t>(maximum);
    } else {
        return 0;
    }
    forget_read_ahead(file); // the line buffer now holds the bytes to write
    if (count == 0 || !seek_to(file, file->position)) return 0;
    uint16_t done = 0;
    uint16_t error = dos_write_file(file->handle, bytes, count, &done);
    file->position += done;
    file->handle_at = file->position;
    if (error != dos_ok) file->handle_placed = 0;
    if (file->position > file->size) file->size = file->position;
    // Fewer bytes than asked means the disk is full: that is a failure, not a count.
    if (error != dos_ok || done != count) return 0;
    return static_cast<int16_t>(done);
}

// Takes a record out of the open-file list; the later entries move up.
void forget_file(const TextFile* file) {
    for (uint16_t i = 0; i < open_count; ++i) {
        if (open_files[i] != file) continue;
        for (uint16_t j = i; j + 1 < open_count; ++j)
            open_files[j] = open_files[j + 1];
        --open_count;
        note_shared_names();
        return;
    }
}

int16_t close_text_file(TextFile* file) {
    if (!is_open(file)) return 1;
    uint16_t error = dos_close_file(file->handle);
    release_block(file->name);
    release_block(file->line_buffer);
    file->name = nullptr;
    file->line_buffer = nullptr;
    file->flags = 0;
    forget_file(file);
    return error == dos_ok ? 1 : 0;
}

void close_all_files() {
    if (open_files == nullptr) return;
    while (open_count > 0) {
        TextFile* first = open_files[0];
        close_text_file(first);
        forget_file(first); // a record the program marked closed itself still leaves the list
    }
    release_block(open_files);
    open_files = nullptr;
}

int16_t file_exists(const char* name) {
    char* expanded = take_work_buffer();
    expand_text(1, expanded, name);
    int16_t result = found_as_file(expanded);
    give_work_buffer(expanded);
    return result;
}

int16_t file_exists_as_named(const char* name) {
    return found_as_file(name);
}

namespace {

// The names DOS keeps for its devices: in any directory and with any extension they name the
// device, not a file.
constexpr const char* device_names[] = {"CON",  "NUL",  "CLOCK$", "PRN",  "AUX",  "LPT1",
                                        "LPT2", "LPT3", "COM1",   "COM2", "COM3", "COM4"};

// 1 when the text starts with a device's name, ended by the text's end, a dot, a blank or the
// end of its part of a path.
int16_t starts_with_device(const char* base) {
    for (const char* device : device_names) {
        int16_t n = 0;
        for (; device[n]; ++n) {
            char c = base[n];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != device[n]) break;
        }
        char end = base[n];
        if (!device[n] &&
            (end == 0 || end == '.' || end == ' ' || end == ':' || end == '\\' || end == '/'))
            return 1;
    }
    return 0;
}

} // namespace

int16_t names_device(const char* path) {
    // Every part is looked at, not only the last: DOS and the host read "COM1.:L" as COM1 with an
    // extension, and no file lies below or beside a device's name.
    for (int16_t k = 0;; ++k) {
        if ((k == 0 || path[k - 1] == '\\' || path[k - 1] == '/' || path[k - 1] == ':') &&
            starts_with_device(path + k))
            return 1;
        if (!path[k]) return 0;
    }
}

int16_t files_equal(const char* first, const char* second) {
    uint16_t a = 0, b = 0;
    if (dos_open_file(first, access_read, &a) != dos_ok) return 0;
    if (dos_open_file(second, access_read, &b) != dos_ok) {
        dos_close_file(a);
        return 0;
    }
    // A piece of each at a time, as large as the stack spares at the end of a run (each read
    // costs more than its bytes); a file that ends first reads fewer bytes there.
    constexpr uint16_t piece = 256;
    char mine[piece];
    char theirs[piece];
    bool same = true;
    for (uint16_t got = 1; same && got > 0;) {
        uint16_t other = 0;
        same = dos_read_file(a, mine, piece, &got) == dos_ok &&
               dos_read_file(b, theirs, piece, &other) == dos_ok && got == other &&
               bytes_equal(mine, theirs, got);
    }
    dos_close_file(b);
    dos_close_file(a);
    return same ? 1 : 0;
}
