// What the Linux stand-in for DOS offers beyond the platform interface: its start-up and the
// seams through which tests set up the machine a program sees.
#pragma once

#include <cstdint>

// Sets up the stand-in machine from the process: command tail, own path, environment, settings.
void host_start(int argc, char** argv);
// Takes the current directories of the other drives and the pipe for the state at the end that
// a program of ours started this one with (DOSHOST_DIRECTORY_<letter>, DOSHOST_REPORT).
void host_take_directories();
// Replaces the command tail (the words after the program name, joined by single spaces as given).
void host_set_command_tail(const char* text);
// Replaces the top-level environment with a block of NAME=value entries (tests).
void host_set_environment(const char* const* entries);
// Limits the memory that dos_allocate hands out, in bytes (the DOSHOST_MEMORY setting).
void host_set_memory_limit(uint32_t bytes);
// Bytes handed out by dos_allocate and not yet released.
uint32_t host_memory_in_use();

// ---- Screen, keyboard, clock and speaker of the stand-in (settings and tests) ----------------

// A tone the speaker sounded: its frequency and how many clock ticks it lasted.
struct HostTone {
    uint32_t frequency; // Hz, from the timer divisor
    uint32_t ticks;     // clock ticks between switching on and off
};

// Reports video mode 7 (monochrome) instead of 3 (the DOSHOST_MONO setting).
void host_set_monochrome(int on);
// Lets every reading of the tick counter advance it by one tick (the DOSHOST_FAST_CLOCK setting).
void host_set_fast_clock(int on);
// Sets the tick counter (ticks since midnight), for waits across midnight.
void host_set_clock(uint32_t ticks);
// Calls observer at every reading of the tick counter, so that a test can look at the screen
// while a wait paces an animation; nullptr ends it.
void host_set_clock_observer(void (*observer)());
// Queues keys as the DOS console would return them (an extended key is 0, then its scan code).
void host_push_keys(const uint8_t* keys, int count);
// Holds keys back as the DOSHOST_MENU_KEYS setting does: each is given, one at a time, only when
// the program waits for a key and none is there; a timed wait never takes one.
void host_set_menu_keys(const uint8_t* keys, int count);
// The tones sounded since the last host_clear_tones.
int host_tone_count();
HostTone host_tone(int index);
void host_clear_tones();
// Blanks the 80 x 25 screen (attribute 07h) and puts the cursor at the top left.
void host_reset_screen();

// ---- Files and drives of the stand-in (settings and tests) ----------------------------------

// Reads the drive settings again (DOSHOST_DRIVE_<letter>=<dir>, DOSHOST_START_DRIVE=<letter>)
// and takes the host's current directory as the directory the program started in.
void host_reset_drives();
// Why drive C: cannot be the directory the user meant, or nullptr: the directory the program
// starts in is gone, or DOSHOST_DRIVE_C names no directory (either way another directory would be
// read and written in its place).
const char* host_drive_fault();
// The host path a DOS name leads to: an existing entry found regardless of letter case, else the
// name as written in its existing directory; NUL gives /dev/null. Returns a DOS error code.
uint16_t host_resolve_name(const char* dos_name, char* host_path, uint16_t room);
// As host_resolve_name for a program file that must exist; a missing NAME.COM or NAME.EXE is
// found as the executable host file NAME.
uint16_t host_resolve_program(const char* dos_name, char* host_path, uint16_t room);
// Opens (read-only) the host directory that holds the entry a DOS name leads to, walked by the
// kernel from the drive's own directory: never through a symbolic link, never out of the drive,
// never onto another file system. entry receives the entry's host name (found regardless of
// case, or as written); whatever is done to it through *directory (unlinkat, renameat, mkdirat,
// openat with O_NOFOLLOW) stays beneath the drive. A DOS error code; dos_access_denied for the
// null device, a name that ends in a directory, or a way through a link or another file system.
uint16_t host_open_place(const char* dos_name, int* directory, char* entry, uint16_t room);
// The permissions of a file made on the host for a DOS program: 0666 (0444 read-only) less the
// process's mask, and as root never writable by group or others.
uint32_t host_new_file_mode(int read_only);
// Makes a directory the current one of its drive (int 21h 3Bh); when that drive is the current
// one, the host's working directory follows, so that programs started from here begin there.
// Returns a DOS error code (3 when the name is no directory of the drive).
uint16_t host_set_directory(const char* dos_name);
// Entry index of the settings a program started from this one needs to see the same drives
// ("DOSHOST_DRIVE_<letter>=<dir>" for each drive, then "DOSHOST_START_DRIVE=<letter>", the
// current one); 1 when written into entry, 0 past the last entry or when room is too small.
int host_drive_setting(int index, char* entry, uint16_t room);
// A host call the file services make, as a test replaces it: the function, cast to this type,
// must have the type of the call it replaces (host_calls.h lists them).
using HostCall = void (*)();
// Puts a function in the place of the host call of that name ("create", "open", "read",
// "pread", "write", "room", "free_space"); nullptr puts the real one back. 0 for no such call.
int host_replace_call(const char* name, HostCall replacement);
// The real host call of that name (nullptr for none), for a replacement that fails only at times.
HostCall host_real_call(const char* name);
// Puts the real function back in the place of every host call.
void host_restore_calls();
// The injected file faults below are replacements of those calls (host_faults.cpp).
// The next dos_create_file fails with this DOS error code (0: no fault).
void host_fail_next_create(uint16_t error);
// The next dos_open_file fails with this DOS error code (0: no fault).
void host_fail_next_open(uint16_t error);
// From now on writes to files may add only this many more bytes before the disk is full; the
// free space of every drive is reported as at most what is left.
void host_set_disk_room(uint32_t bytes);
// The critical-error handler that was in force at the last free-space request (tests).
uint32_t host_free_space_handler();
// From now on reads of files fail (a read fault, as of a bad sector) at this offset and beyond;
// a read that would cross it stops there.
void host_fail_reads_from(uint32_t offset);
// From now on the host writes only this many more bytes of files, then fails every write as a
// write fault (a bad sector); held writes meet it when they are handed over.
void host_fail_writes_after(uint32_t bytes);
// Ends every injected file fault and puts back every host call a test replaced.
void host_clear_file_faults();

// ---- Devices (host_devices.cpp) ------------------------------------------------------------

// Keeps the standard input and output the program started with: CON where there is no terminal.
void host_keep_console();
// The device a DOS name's last part names (CON, NUL, PRN, AUX, LPT1-LPT3, COM1-COM4, CLOCK$, in
// any case, with an extension or a colon behind or not); 0 for a file name.
int host_device_named(const char* last_part);
// The name DOS shows for a device ("CON"); "" for 0.
const char* host_device_name(int device);
// The host device behind a DOS device ("/dev/null" for NUL, "/dev/tty" for CON).
const char* host_device_path(int device);
// Opens a device with open()'s access flags: a host descriptor, or -1 with errno set (EIO for a
// printer or port the machine does not have).
int host_open_device(int device, int flags);

// ---- Writes held back, as DOS's disk buffers hold them ----------------------------------------

// Hands every byte held back to the host files, before something outside the handle services
// looks at them (a listing of a directory).
void host_hand_over_writes();
// As host_hand_over_writes, and gives back the room reserved ahead beyond the ends of files: a
// program about to start sees the files and the free space as they are.
void host_release_held_room();
// The program ends (also from a signal handler): everything held is handed over, the reserved
// room given back, and a hand-over that failed told on standard error.
void host_files_end();
// Makes the mouse driver answer (or not) whatever the terminal, so that tests can drive it.
void host_set_mouse(int present);
// Queues a mouse state as the driver reports it (pixels, 8 per cell; bit 0 the left button);
// each mouse_read takes the next one.
void host_push_mouse(uint16_t x, uint16_t y, uint16_t buttons);
