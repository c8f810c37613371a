// The DOS and BIOS services the system uses, by role, as plain functions.
//
// Everything above this header is the same on every target; below it, platform/dos/ calls the real
// interrupts and ports and platform/host/ stands in for them on Linux. The functions stay at the
// level of the DOS services they stand for, so that a service reads like the machine it runs on.
//
// Conventions:
// - A function that can fail returns a DOS error code: 0 for success, otherwise the code DOS would
//   give (2 file not found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid
//   handle, 8 not enough memory, 15 invalid drive, 18 no more files).
// - Drives are numbered 0 = A, 1 = B, 2 = C, ...; screen rows and columns here are 0-based, as the
//   BIOS counts them.
// - Texts are zero-terminated byte strings in code page 437.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Error codes ----------------------------------------------------------------------------

constexpr uint16_t dos_ok = 0;
constexpr uint16_t dos_file_not_found = 2;
constexpr uint16_t dos_path_not_found = 3;
constexpr uint16_t dos_too_many_files = 4;
constexpr uint16_t dos_access_denied = 5;
constexpr uint16_t dos_invalid_handle = 6;
constexpr uint16_t dos_not_enough_memory = 8;
constexpr uint16_t dos_invalid_drive = 15;
constexpr uint16_t dos_no_more_files = 18;
constexpr uint16_t dos_write_fault = 29;

// ---- Files and handles (int 21h 3Ch-42h, 45h, 46h, 4Eh) -------------------------------------

constexpr uint16_t stdout_handle = 1;

constexpr uint8_t access_read = 0;  // low byte of the open mode: read only
constexpr uint8_t access_write = 1; // write only
constexpr uint8_t access_both = 2;  // read and write

constexpr uint8_t attribute_normal = 0x00;
constexpr uint8_t attribute_read_only = 0x01;
constexpr uint8_t attribute_hidden = 0x02;
constexpr uint8_t attribute_system = 0x04;
constexpr uint8_t attribute_directory = 0x10;

constexpr uint8_t seek_from_start = 0;
constexpr uint8_t seek_from_current = 1;
constexpr uint8_t seek_from_end = 2;

// One entry found by a directory search.
struct DosFoundFile {
    uint8_t attributes; // attribute bits of the entry
    uint32_t size;      // file size in bytes
    char name[13];      // name as the directory holds it, "NAME.EXT"
};

// Creates a file (emptying an existing one) with the given attributes, opened read and write.
uint16_t dos_create_file(const char* name, uint8_t attributes, uint16_t* handle);
// The error dos_create_file would give for a name, creating and changing nothing: whether a
// batch file could be made there, for a preview. It ends a search begun by dos_find_first.
uint16_t dos_check_create(const char* name);
// Opens an existing file with an access of access_read, access_write or access_both.
uint16_t dos_open_file(const char* name, uint8_t access, uint16_t* handle);
// Closes a handle.
uint16_t dos_close_file(uint16_t handle);
// Reads up to count bytes; *done tells how many came (0 at the end of the file).
uint16_t dos_read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* done);
// Writes count bytes; *done tells how many went (fewer means the disk is full). A count of 0
// writes nothing and changes nothing, on every target.
uint16_t dos_write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
// Cuts the file at the file pointer: the bytes from there on are gone (int 21h 40h with no bytes).
uint16_t dos_cut_file(uint16_t handle);
// Moves the file pointer; *position receives the new offset from the start.
uint16_t dos_seek_file(uint16_t handle, uint8_t origin, int32_t offset, uint32_t* position);
// Finds the first directory entry matching a name with wildcards and the attributes asked for
// (normal files always; hidden, system and directories only when their bit is asked).
uint16_t dos_find_first(const char* pattern, uint8_t attributes, DosFoundFile* found);
// Finds the next entry of the search begun by dos_find_first.
uint16_t dos_find_next(DosFoundFile* found);
// Gives a second handle to the same open file.
uint16_t dos_duplicate_handle(uint16_t handle, uint16_t* copy);
// Makes target refer to the file of handle (closing what target referred to before).
uint16_t dos_force_handle(uint16_t handle, uint16_t target);
// Erases a file (int 21h 41h); a directory is not a file and stays.
uint16_t dos_delete_file(const char* name);
// Gives a file another name in its directory (int 21h 56h). A file that already has the new name
// is replaced: on DOS it is erased first (one program runs at a time, so none sees the gap), on
// Linux the new file takes its place at once.
uint16_t dos_rename_file(const char* old_name, const char* new_name);

// ---- Directory listings for a walk through a drive's tree (int 21h 4Eh, 4Fh) --------------

constexpr uint8_t entry_file = 0;      // a regular file
constexpr uint8_t entry_directory = 1; // a directory on the drive's own file system
constexpr uint8_t entry_link = 2;      // a symbolic link: a walk never follows it
constexpr uint8_t entry_mount = 3;     // a directory of another file system: never entered
constexpr uint8_t entry_other = 4;     // a device, pipe or socket

constexpr uint16_t entry_name_room = 256;

// One entry of a directory ("." and ".." are never listed).
struct DosDirectoryEntry {
    uint8_t kind;               // entry_file .. entry_other
    uint8_t attributes;         // attribute bits of a file (read-only, hidden, system)
    char name[entry_name_room]; // the name as the directory holds it
};

// The state of one directory's listing; listings of its subdirectories may run meanwhile. A
// subdirectory's listing is begun while the listings above it are still open.
struct DosDirectoryListing {
    alignas(8) uint8_t state[64]; // each backend's own
};

// Begins listing the root directory of the current drive; *entry receives the first entry
// (dos_no_more_files when there is none).
uint16_t dos_list_root(DosDirectoryListing* listing, DosDirectoryEntry* entry);
// Begins listing the subdirectory name, an entry_directory of the directory parent lists.
uint16_t dos_list_subdirectory(const DosDirectoryListing* parent, const char* name,
                               DosDirectoryListing* listing, DosDirectoryEntry* entry);
// The next entry of a listing; dos_no_more_files at its end. The attributes of an entry_file
// may be left out (attribute_normal) until dos_list_details is asked for them.
uint16_t dos_list_next(DosDirectoryListing* listing, DosDirectoryEntry* entry);
// Completes the entry the listing has just given with its attributes, its kind looked at again;
// dos_file_not_found when it is gone meanwhile.
uint16_t dos_list_details(DosDirectoryListing* listing, DosDirectoryEntry* entry);
// Ends a listing, whether or not it ran to its end.
void dos_list_end(DosDirectoryListing* listing);

// ---- Programs (int 21h 4Bh) -----------------------------------------------------------------

// Loads and runs a program and waits for its end. environment is a block of NAME=value entries,
// each ended by a zero byte, the block ended by an empty entry; command_tail is in the prefix
// form: a length byte, the text, a carriage return. The two default file control blocks are
// filled from the first two words of the tail. *exit_code receives the program's error level.
uint16_t dos_execute(const char* program, const char* environment, const uint8_t* command_tail,
                     uint8_t* exit_code);

// ---- The program prefix and the environment (int 21h 30h, 51h, PSP) ------------------------

// Platform version, major in the high byte, minor in the low byte (5.0 is 0x0500).
uint16_t dos_version();
// The command tail of this program: a length byte, the text, a carriage return.
const uint8_t* dos_command_tail();
// The full path of the running program as recorded after its environment block (empty when the
// platform records none).
const char* dos_program_path();
// The environment of the first command interpreter (the top of the parent chain): NAME=value
// entries ended by zero bytes, the block ended by an empty entry.
const char* dos_top_environment();
// How many times the top-level environment was replaced since the start, so that what was worked
// out from it can tell it is out of date (0 for good where nothing replaces it).
uint16_t dos_environment_changes();

// ---- Memory (int 21h 48h-4Ah) ----------------------------------------------------------------

// Gives back the memory above the program's own image, so that programs it starts fit.
void dos_shrink_program();
// A block of at least size bytes, or nullptr when memory is exhausted.
void* dos_allocate(uint16_t size);
// Returns a block to the platform; nullptr is ignored.
void dos_release(void* block);

// ---- End, output, date (int 21h 4Ch, 40h, 02h, 2Ah) ------------------------------------------

// Ends the program with an exit code (the error level the calling batch file sees).
[[noreturn]] void dos_terminate(uint8_t exit_code);
// Writes length bytes of text to standard output (handle 1).
void dos_write_stdout(const char* text, uint16_t length);
// Writes one character to standard output as the DOS console does (a tab is expanded).
void dos_put_char(char c);
// Today's date.
void dos_get_date(uint16_t* year, uint8_t* month, uint8_t* day);

// ---- Drives (int 21h 19h, 0Eh, 36h, 47h; int 24h) --------------------------------------------

// The current drive.
uint8_t dos_current_drive();
// Makes a drive current; returns the number of drive letters the platform knows.
uint8_t dos_select_drive(uint8_t drive);
// Free space of a drive (0 = current, 1 = A, ...): bytes per cluster times free clusters.
uint16_t dos_free_space(uint8_t drive_from_one, uint32_t* free_bytes);
// The current directory of a drive (0 = current, 1 = A, ...), without drive and leading
// backslash, at most 64 characters.
uint16_t dos_current_directory(uint8_t drive_from_one, char* directory);
// The critical-error handler in force, as a far address (segment in the high half).
uint32_t dos_get_critical_handler();
// Installs a critical-error handler given as a far address.
void dos_set_critical_handler(uint32_t handler);
// The address of a handler that answers every critical error with "ignore".
uint32_t dos_ignoring_critical_handler();

// ---- Text video (int 10h, BIOS data area, text buffer) --------------------------------------

constexpr uint8_t video_mode_monochrome = 7;

// The current video mode (int 10h 0Fh).
uint8_t video_mode();
// Whether the EGA information query (int 10h 12h, BL=10h) is answered: 0 on older adapters.
int video_ega_answers();
// The BIOS's stored count of rows minus one (40:84h).
uint8_t video_stored_rows();
// The number of columns (40:4Ah).
uint8_t video_columns();
// The cursor position on page 0.
void video_get_cursor(uint8_t* row, uint8_t* column);
// Places the cursor on page 0.
void video_set_cursor(uint8_t row, uint8_t column);
// The cursor shape: start scan line in the high byte, end scan line in the low byte.
uint16_t video_cursor_shape();
// Sets the cursor shape; a start line with bit 5 (20h) set hides the cursor.
void video_set_cursor_shape(uint16_t shape);
// Writes a character with an attribute at the cursor without moving it (int 10h 09h).
void video_write_cell(uint8_t character, uint8_t attribute);
// Writes a character as the BIOS teletype does: moves the cursor, scrolls, beeps on 07h.
void video_teletype(uint8_t character);
// Scrolls a window up by lines (0 clears it), filling with blanks of the attribute.
void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right);
// The character and attribute at the cursor (int 10h 08h): attribute high, character low.
uint16_t video_read_cell();
// Stores a character and attribute straight into the text buffer at a byte offset; monochrome
// selects the B000h buffer, otherwise B800h; wait_retrace waits for the horizontal retrace first.
void video_store(int monochrome, uint16_t offset, uint8_t character, uint8_t attribute,
                 int wait_retrace);
// Stores count cells (attribute high, character low) from a byte offset on, as video_store
// stores each.
void video_store_cells(int monochrome, uint16_t offset, const uint16_t* cells, uint16_t count,
                       int wait_retrace);
// Reads the cell at a byte offset of the text buffer: attribute high, character low.
uint16_t video_load(int monochrome, uint16_t offset);
// A count that moves whenever the text buffer may have changed since it was last read: the same
// count twice means the screen shows what it did. Where the platform cannot tell (the BIOS and
// other programs write the buffer unseen), every reading gives a new count.
uint32_t video_changes();
// 1 when count cells of the text buffer from a byte offset are the cells given (attribute high,
// character low), as video_load reads them; 1 for no cells.
int video_cells_equal(int monochrome, uint16_t offset, const uint16_t* cells, uint16_t count);

// ---- Keyboard through the DOS console (int 21h 0Bh, 07h, 08h) -------------------------------

// Whether a key is waiting.
int key_waiting();
// Reads a key without echo, waiting for one; an extended key comes as 0 and then its scan code.
uint8_t key_read();

// ---- Clock (int 1Ah 00h) ----------------------------------------------------------------------

constexpr uint32_t ticks_per_day = 0x1800B0; // 1573040 ticks of 1/18.2 s

// Ticks since midnight; *midnight is set when midnight passed since the last reading.
uint32_t clock_ticks(int* midnight);

// ---- Speaker (PIT channel 2, port 61h) --------------------------------------------------------

// Sets timer channel 2 to square wave mode (command B6h) and loads the divisor.
void speaker_set_divisor(uint16_t divisor);
// Reads the speaker control port (61h).
uint8_t speaker_control();
// Writes the speaker control port; bits 0 and 1 set sound the tone.
void speaker_set_control(uint8_t value);

// ---- Mouse driver (int 33h) -------------------------------------------------------------------

// Resets the driver; 0 when no driver answers.
int mouse_reset();
// Shows the pointer.
void mouse_show();
// Hides the pointer.
void mouse_hide();
// Position in pixels (8 per cell) and the button bits (bit 0 left).
void mouse_read(uint16_t* x, uint16_t* y, uint16_t* buttons);
// Moves the pointer to a position in pixels.
void mouse_set_position(uint16_t x, uint16_t y);

// 1 when standard output is the console (the screen), 0 when it goes to a file, a pipe or a device.
int dos_stdout_is_console();

// ---- Unattended runs (Linux only; nothing to do on DOS)
// -------------------------------------------

// Keeps a line the user was shown (without colour tags) where the log of an unattended start-up
// collects it: on Linux standard error, when no terminal shows the screen. DOS drops it.
void log_line(const char* text);
// Hands the lines kept by log_line to the log now. The Linux backend holds them and does this
// itself before a program is started, a wait for the clock or a key, a write to standard output,
// the end and a signal; a program calls it before any other wait of its own. DOS: nothing.
void log_flush();
// Keeps every later caller off the directory that holds the named file until this program ends;
// 0 when another program holds it already, unless wait is set: then it waits until that program
// has ended. DOS runs one program at a time: always 1.
int lock_directory_of(const char* name, int wait);
// 1 when the named file is one this program created or emptied, still that same file, its
// user's alone (no other name, writable by no one else), in directories no other user can change
// (each the user's or the administrator's, and sticky where others may write): a batch file that
// may be run. On Linux the file services never hand out another user's file for writing. DOS has
// one user: always 1.
int created_file_private(const char* name);
// 1 when a file made under name could be such a file: the directories it would lie in are ones no
// other user can change, as above. DOS: always 1.
int place_private(const char* name);
// The number of regular files in the current drive's tree whose extension (what follows the last
// dot of the name, regardless of case) is one of the count extensions, each written with its dot
// (".BAK"): a figure for that log, so 0 where none is kept (DOS, a terminal showing the screen).
uint32_t log_file_count(const char* const* extensions, int count);

// ---- The program ------------------------------------------------------------------------------

// The program's own logic; each program defines it once. The platform's start-up calls it after
// setting up the machine and ends the program with its result as the exit code.
int program_main();
