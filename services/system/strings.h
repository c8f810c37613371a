// Text values and every text operation of the programs, text expansion included.
#pragma once

#include "services/system/bytes.h"

#include <cstdint>

// Room of a program string variable: 128 characters and the terminator.
constexpr int16_t string_room = 129;
// Room of one element of a string array and of a program work string: as much as a work
// buffer, since an expansion (128 characters and the terminator) may be written into either.
constexpr int16_t element_room = 129;
// Longest text an assignment keeps.
constexpr int16_t assign_limit = 127;
// Longest text of an array element, a line read or a result of a string operation.
constexpr int16_t copy_limit = 121;
// Longest output of an expansion.
constexpr int16_t expand_limit = 128;

// A program string variable: code page 437 text ended by a zero byte.
using StringValue = char[string_room];

// A fixed number of elements of element_room bytes, numbered from 1, allocated once.
struct StringArray {
    char* elements; // count x element_room bytes
    int16_t count;  // number of elements
};

// A new array of count elements; the elements hold whatever the memory held.
StringArray allocate_string_array(int16_t count);
// Element index (1-based) of an array.
char* string_element(StringArray array, int16_t index);

// destination := source with parameters, variables and tilde codes replaced; returns its length.
int16_t expand_text(int tilde_switch, char* destination, const char* source);
// expand_text that keeps track of literal bytes: those marked in source_marks (when given) are
// output as they are and start no sequence, and a sequence that would take one in ends before
// it. destination_marks (when given) marks the output bytes that are literal: the bytes of every
// command-line word and variable value, and the literal bytes of source. *cut is set when the
// output filled up before the source ended, or a value was cut. Both destinations hold 129
// bytes and overlap neither source; returns the length.
int16_t expand_marked(int tilde_switch, char* destination, char* destination_marks,
                      const char* source, const char* source_marks, uint8_t* cut);
// destination := source cut to 127 characters; returns the number kept.
int16_t assign_string(char* destination, const char* source);
// destination := source cut to 121 characters (source first); returns the number kept.
int16_t copy_string(const char* source, char* destination);
// 1-based position of needle in haystack (both expanded), 0 when absent or either is empty.
int16_t string_pos(const char* needle, const char* haystack);
// destination := length characters of the expanded source from position start.
void string_mid(char* destination, const char* source, int16_t start, int16_t length);
// destination := expanded source without leading blanks.
void trim_left(char* destination, const char* source);
// destination := expanded source without trailing blanks; an empty source leaves it untouched.
void trim_right(char* destination, const char* source);
// trim_left, then trim_right of the result.
void trim_both(char* destination, const char* source);
// destination := expanded source with a to z in capitals, at most 121 characters.
void upcase(char* destination, const char* source);
// destination := source without the first occurrence of pattern, found regardless of case.
void remove_text(const char* source, const char* pattern, char* destination);
// base := base followed by suffix (suffix first); at most 121 of the suffix, 127 in all.
void append_string(const char* suffix, char* base);
// 0 when the expanded texts are equal; -1 when a sorts after b, +1 when before.
int16_t compare_exact(const char* a, const char* b);
// 0 when equal with every byte OR-ed with 20h; -1 when a sorts before b, +1 when after.
int16_t compare_nocase(const char* a, const char* b);
// string_length, the byte helpers: bytes.h.
