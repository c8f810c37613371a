// The inside of the stand-in console: what the screen, terminal, keyboard, clock, speaker and mouse
// parts of the Linux backend share with each other and with their tests. Programs never include it.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Settings, read once by host_console_start -----------------------------------------------

// Reads the console settings from the environment, decides whether the screen is drawn on a
// terminal and installs the restore that runs on every way out.
void host_console_start();

// ---- Code page 437 ------------------------------------------------------------------------------

// The Unicode character a PC shows for a code page 437 byte (00h shows as a blank).
uint32_t cp437_to_unicode(uint8_t character);
// The UTF-8 form of what a PC shows for the byte; returns the number of bytes (1 to 3).
int cp437_to_utf8(uint8_t character, char* out);
// The code page 437 byte that shows a Unicode character, or -1 when the code page has none.
int unicode_to_cp437(uint32_t code);

// ---- The text buffer, as the terminal part reads it ---------------------------------------------

constexpr int host_screen_rows = 25;
constexpr int host_screen_columns = 80;
constexpr int host_screen_bytes = host_screen_rows * host_screen_columns * 2;

// The cells of the visible buffer: character, attribute, row by row.
const uint8_t* host_screen_cells();
// A count that changes whenever a cell, the cursor or the cursor shape changes.
uint32_t host_screen_changes();
// Whether mode 7 (monochrome) is in force.
int host_screen_monochrome();
// Writes the screen dump (characters, attributes, cursor) to a file; safe inside a signal handler.
// Returns 0 when the file could not be written.
int host_write_screen_dump(const char* path);
// Formats the screen dump into buffer; returns its length (0 when the buffer is too small).
size_t host_format_screen_dump(char* buffer, size_t size);

// ---- The terminal -------------------------------------------------------------------------------

// A colour of the PC's order (0 black, 1 blue, ... 15 bright white) in the terminal's order.
uint8_t bios_to_terminal_colour(uint8_t colour);
// Whether the screen is drawn on a terminal (standard output is one and the program started).
int host_terminal_drawing();
// Whether the terminal shows the screen, or will at the next flush (the screen has changed).
int host_terminal_in_use();
// Sends the cells that changed since the last flush, then places the cursor.
void host_terminal_flush();
// Sounds the terminal's bell (the teletype's 07h).
void host_terminal_bell();
// Puts the keyboard side of the terminal into raw mode, once, until the program ends.
void host_terminal_raw_keys();
// Turns the terminal's mouse reports on or off.
void host_terminal_mouse_reports(int on);
// Before a program is started from this one: the screen sent, the keyboard and mouse given back
// to the terminal's normal mode, so that the program finds the terminal as a shell leaves it.
void host_console_suspend();
// After that program has ended: raw keys and mouse reports again, the cursor placed anew.
void host_console_resume();
// Writes a DOS console text onto the screen when the screen is on a terminal; 0 otherwise.
int host_console_write(const char* text, uint16_t length);

// ---- Keys and mouse reports from the terminal ---------------------------------------------------

// What one terminal input sequence stands for.
struct TerminalInput {
    int consumed;     // bytes of the input taken; 0 when more bytes are needed to decide
    int key_count;    // 0 (nothing for the program), 1 (a character) or 2 (0 and a scan code)
    uint8_t keys[2];  // the DOS key codes
    int mouse;        // 1 when the sequence was a mouse report
    uint16_t mouse_x; // driver position in pixels (column x 8)
    uint16_t mouse_y; // driver position in pixels (row x 8)
    uint16_t buttons; // driver button bits after the report (bit 0 left, 1 right, 2 middle)
};

// Decodes the terminal input sequence at the start of bytes. With final set, a sequence that
// could still grow is taken as it stands (a lone Escape becomes the Escape key).
TerminalInput parse_terminal_input(const uint8_t* bytes, int count, int final, uint16_t buttons);

// Makes standard input the source of keys (open_input), read as a terminal or as plain bytes.
void host_keyboard_start(int open_input, int terminal);
// Whether the keys come from a terminal (standard input is one and the program started).
int host_keys_from_terminal();
// Tells the keyboard that the program read the clock: it is waiting for a time, not for a key.
void host_keyboard_clock_read();
// Reads what the terminal has sent, without waiting, into the key queue and the mouse reports.
void host_pump_input();
// Reads the file of the DOSHOST_MENU_KEYS setting into the held keys (nullptr: none).
void host_menu_keys_setting(const char* path);

// A mouse report from the terminal, for the mouse driver.
void host_mouse_report(uint16_t x, uint16_t y, uint16_t buttons);
// Settings of the mouse driver: whether reports may be asked of the terminal.
void host_mouse_setting(int allowed);

// ---- Clock and speaker --------------------------------------------------------------------------

// Whether every reading advances the counter by one tick (fast clock).
int host_clock_fast();
// Tells the speaker of every reading of the counter, by which it measures its tones.
void host_speaker_clock_reading(uint32_t ticks);
// Settings of the speaker: real sound allowed, the tone file (nullptr for none).
void host_speaker_settings(int sound, const char* tone_file);
// Stops any sound at once (exit and signals); safe inside a signal handler.
void host_speaker_silence();
// Ends a tone still sounding at exit, recording it.
void host_speaker_finish();
