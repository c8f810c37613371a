// Text files read and written by lines, and the file-existence test.
#pragma once

#include <cstdint>

constexpr uint16_t text_file_open = 1;     // flags bit 0
constexpr uint16_t line_buffer_size = 257; // allocated with every open file
constexpr uint16_t open_file_limit = 20;   // files one program may have open at once

// One file of a program, owned by the program and handed to every operation.
struct TextFile {
    uint16_t flags;          // bit 0 set while open
    char* name;              // copy of the expanded file name
    uint16_t mode;           // low byte access (0 read, 1 write, 2 both); high byte 1 for read mode
    uint16_t handle;         // the platform's file handle
    uint32_t position;       // offset of the next read or write
    char* line_buffer;       // line_buffer_size bytes
    uint16_t buffer_size[2]; // line_buffer_size twice
    uint32_t size;           // length of the file in bytes
    uint32_t line_length;    // full length of the line last read, before any cut
    uint8_t line_cut;        // 1 when the line last read was longer than a destination holds
    uint8_t handle_placed;   // 1 when handle_at is where the handle's file pointer stands
    uint32_t handle_at;      // the handle's file pointer, when handle_placed
    uint32_t ahead_start;    // offset in the file of the read-ahead bytes in the line buffer
    uint16_t ahead_count;    // read-ahead bytes held (0: none)
};

// Opens a file by its expanded name with a mode text ("r", "w", "r+", "+"); 1 when open.
int16_t open_text_file(const char* name, const char* mode, TextFile* file);
// destination := the next line, at most 121 characters; 1 when a line was read.
int16_t read_line(char* destination, TextFile* file);
// Reads up to count bytes from offset as they stand in the file, leaving the next line where it
// was; the bytes read (0 at the end or on failure).
uint16_t read_bytes_at(TextFile* file, uint32_t offset, void* destination, uint16_t count);
// 1 at the end of the file (or at an end-of-text byte, or when not open), 0 otherwise.
int16_t at_end_of_file(TextFile* file);
// The bytes a write of a line (kind 1) or a text (kind 0) puts in a file: the text, expanded for a
// line or a maximum of expand_limit, cut to maximum, then CR LF for a line; destination holds
// line_buffer_size bytes. Returns their count.
uint16_t text_bytes(int16_t kind, const char* text, int16_t maximum, char* destination);
// Writes a line (kind 1), a text (kind 0) or raw bytes (kind 2); the bytes written, 0 on failure.
int16_t write_text(int16_t kind, const char* text, int16_t maximum, TextFile* file);
// Closes the file if it is open; 0 when the close reports that bytes written earlier did not
// reach the file (the platform's buffers could not be written), 1 otherwise.
int16_t close_text_file(TextFile* file);
// Closes every open file and releases the open-file list.
void close_all_files();
// 1 when a directory search finds a file (not a directory) of the expanded name.
int16_t file_exists(const char* name);
// 1 when a directory search finds a file (not a directory) of the name as given, not expanded.
int16_t file_exists_as_named(const char* name);
// 1 when a part of a path (as given; parts end at backslashes, slashes and colons), up to its dot,
// a blank or a colon, is the name of a DOS device (CON, NUL, PRN, AUX, LPT1-LPT3, COM1-COM4,
// CLOCK$), in any letter case.
int16_t names_device(const char* path);
// 1 when the two files (names as given, not expanded) hold the same bytes; 0 when they differ or
// either cannot be read.
int16_t files_equal(const char* first, const char* second);
