// Writing the results file of a DOS check program: one line per case, "<table> <index> ok",
// "... skip <why>" or "... FAIL <what differed>", which the host test reads back. The program
// opens the file into results and closes it again.
#pragma once

#include "platform/platform.h"

#include <cstdint>

inline uint16_t results;

// The length of a text up to its terminating zero.
inline uint16_t length_of(const char* text) {
    uint16_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Writes length bytes of text to the results file.
inline void out(const char* text, uint16_t length) {
    uint16_t done;
    dos_write_file(results, text, length, &done);
}

// Writes a text up to its terminating zero.
inline void out_text(const char* text) {
    out(text, length_of(text));
}

// Writes a number in decimal, with a minus sign when below zero.
inline void out_number(int32_t value) {
    char digits[12];
    uint16_t n = 0;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : value;
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) digits[sizeof digits - 1 - n++] = '-';
    out(digits + sizeof digits - n, n);
}

inline constexpr char hex_digits[] = "0123456789ABCDEF";

// Writes a byte as two hex digits and an "h", as in "1Eh".
inline void out_hex(uint8_t value) {
    char digits[3] = {hex_digits[value >> 4], hex_digits[value & 15], 'h'};
    out(digits, 3);
}

// Writes a character as the reader of the results wants it: printable ASCII as it stands,
// anything else (and the backslash and the quote) as \xHH.
inline void out_character(uint8_t c) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
        char escape[4] = {'\\', 'x', hex_digits[c >> 4], hex_digits[c & 15]};
        out(escape, 4);
        return;
    }
    char plain = static_cast<char>(c);
    out(&plain, 1);
}

// Writes a text in quotes, each character as out_character has it; no text as "(none)".
inline void out_quoted(const char* text) {
    out("\"", 1);
    if (!text) {
        out_text("(none)");
    } else {
        for (const char* c = text; *c; ++c)
            out_character(static_cast<uint8_t>(*c));
    }
    out("\"", 1);
}

// Ends a line of the results.
inline void end_line() {
    out_text("\r\n");
}

// Starts the line of a case: "<table> <index>".
inline void begin(const char* table, uint16_t index) {
    out_text(table);
    out(" ", 1);
    out_number(index);
}

// The whole line of a case that passed.
inline void pass(const char* table, uint16_t index) {
    begin(table, index);
    out_text(" ok\r\n");
}

// The whole line of a case that cannot run here, and why.
inline void skip(const char* table, uint16_t index, const char* why) {
    begin(table, index);
    out_text(" skip ");
    out_text(why);
    end_line();
}

// Starts the line of a case that failed; the caller adds what differed and ends it with end_line.
inline void fail(const char* table, uint16_t index) {
    begin(table, index);
    out_text(" FAIL ");
}
