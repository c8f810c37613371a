// Cases of the string operations, shared by the host unit tests and the DOS check program: one
// table of cases, run on both targets. Unless a case names a tail of its own, it runs with the
// command tail strings_tail and the environment strings_environment.
#pragma once

#include "services/system/strings.h"

#include <cstdint>

// The command tail and the environment entries the string cases assume.
inline constexpr const char* strings_tail = " alpha  beta";
inline constexpr const char* strings_environment[] = {"PATH=C:\\DOS;C:\\BIN", "TEMP=C:\\TMP",
                                                      nullptr};

struct ExpandCase {
    int tilde_switch;
    const char* tail;
    const char* source;
    const char* result;
};

inline constexpr ExpandCase expand_cases[] = {
    // Command-line words: one digit only, missing words give nothing.
    {1, " alpha  beta", "%1", "alpha"},
    {1, " alpha  beta", "[%2]", "[beta]"},
    {1, " alpha  beta", "[%3]", "[]"},
    {1, " alpha  beta", "%12", "alpha2"},
    {1, "", "%1", ""},
    {1, "", "type %1.TXT", "type .TXT"},
    // Variables, names regardless of case.
    {1, "", "%PATH%", "C:\\DOS;C:\\BIN"},
    {1, "", "%path%", "C:\\DOS;C:\\BIN"},
    {1, "", "%Temp%\\X", "C:\\TMP\\X"},
    {1, "", "[%NOTSET%]", "[]"},
    {1, "", "%TEMP%%TEMP%", "C:\\TMPC:\\TMP"},
    // Percent signs that are no reference.
    {1, "", "%%", ""},
    {1, "", "a%%b", "ab"},
    {1, "", "50%", "50%"},
    {1, "", "50% off", "50% off"},
    {1, "", "% %", "% %"},
    {1, "", "ab%PATH", "ab"},
    {1, "", "ab%PATH\rcd%", "ab"},
    {1, "", "ab%\r%PATH%", "ab"},
    // Tilde codes with the switch on.
    {1, "", "~65~66", "AB"},
    {1, "", "~65x", "Ax"},
    {1, "", "~300", ","},
    {1, "", "~0065", "A"},
    {1, "", "x~0y", "x"},
    {1, "", "x~256y", "x"},
    {1, "", "~<RED>", "~<RED>"},
    {1, "", "a~~b", "a~b"},
    {1, "", "a~", "a"},
    {1, "", "~%1", "%1"},
    {1, "", "~%PATH%", "%PATH%"},
    {1, "", "~x", "x"},
    // With the switch off a tilde and its next character stay as they are.
    {0, "", "~65", "~65"},
    {0, "", "~~", "~~"},
    {0, "", "~<", "~<"},
    {0, " alpha", "~%1", "~%1"},
    {0, " alpha", "%1~", "alpha~"},
    {0, "", "%PATH%", "C:\\DOS;C:\\BIN"},
    {0, "", "%%", ""},
    // Ordinary text.
    {1, "", "", ""},
    {1, "", "plain text, 123", "plain text, 123"},
    {1, "", "\x82\xB0", "\x82\xB0"},
};

struct CutCase {
    int16_t length;   // characters of the source
    int16_t assigned; // characters kept by assign_string
    int16_t copied;   // characters kept by copy_string
};

inline constexpr CutCase cut_cases[] = {{0, 0, 0},       {5, 5, 5},       {121, 121, 121},
                                        {122, 122, 121}, {127, 127, 121}, {128, 127, 121}};

struct MidCase {
    const char* source;
    int16_t start;
    int16_t length;
    const char* result;
};

inline constexpr MidCase mid_cases[] = {
    {"abc", 4, 1, ""},
    {"abc", 2, 10, "bc"},
    {"abc", 0, 2, ""},
    {"abc", 1, 3, "abc"},
    {"abcdef", 2, 3, "bcd"},
    {"abcdef", 6, 1, "f"},
    {"", 1, 5, ""},
    {"%1", 2, 3, "lph"},
    {"x~65", 2, 1, "A"},
    {"abc", 3, 32767, "c"},
    {"*WEEKLY 01-05-2026", 9, 71, "01-05-2026"},
};

struct PosCase {
    const char* needle;
    const char* haystack;
    int16_t position;
};

inline constexpr PosCase pos_cases[] = {
    {" ", "abc", 0},       {" ", "a bc", 2},  {"", "abc", 0},     {"abc", "", 0},
    {"", "", 0},           {"abc", "ABC", 0}, {"abcd", "abc", 0}, {"bc", "abcbc", 2},
    {"c", "abc", 3},       {"abc", "abc", 1}, {"cd", "abc", 0},   {"%1", "xalpha", 2},
    {"BIN", "%PATH%", 11}, {"~65", "xxA", 3},
};

struct TrimCase {
    void (*trim)(char*, const char*);
    const char* name;
    const char* source;
    const char* result; // "previous" where the destination is left as it was
};

inline constexpr TrimCase trim_cases[] = {
    {trim_left, "left", "  \t\r\nabc  ", "abc  "},
    {trim_left, "left", "abc", "abc"},
    {trim_left, "left", "   ", ""},
    {trim_left, "left", " ~32x", "x"}, // the expanded text is trimmed
    {trim_right, "right", "  abc \t\r\n", "  abc"},
    {trim_right, "right", "   ", ""},
    {trim_right, "right", "", "previous"},
    {trim_right, "right", "%NOTSET%", "previous"},
    {trim_both, "both", " \t a b \r\n", "a b"},
    {trim_both, "both", "  \t ", ""},
    {trim_both, "both", "", ""},
    {trim_both, "both", " %1 ", "alpha"},
};

struct UpcaseCase {
    const char* source;
    const char* result;
};

inline constexpr UpcaseCase upcase_cases[] = {
    {"abc xyz", "ABC XYZ"},  {"MiXeD 123", "MIXED 123"},
    {"{@`[~~]}", "{@`[~]}"}, {"\x82\x81", "\x82\x81"}, // only a to z change
    {"%1", "ALPHA"},         {"%path%", "C:\\DOS;C:\\BIN"},
};

struct RemoveCase {
    const char* source;
    const char* pattern;
    const char* result;
};

inline constexpr RemoveCase remove_cases[] = {
    {"*CHOICE one two", "*choice", " one two"},
    {"menu Backup", "MENU", " Backup"},
    {"abcabc", "BC", "aabc"},
    {"xyz", "XYZ", ""},
    {"abc", "c", "ab"},
    {"abc", "", "abc"},
    {"abc", "x", "abc"},
    {"ab", "abc", "ab"},
    {"run %1 now", "ALPHA ", "run now"},
    {"%PATH%", ";c:\\bin", "C:\\DOS"},
    // Both pieces pass through one more expansion; a text without the pattern does not.
    {"~~65x~~66", "x", "AB"},
    {"~~65", "x", "~65"},
};

struct CompareCase {
    const char* a;
    const char* b;
    int16_t exact;
    int16_t nocase;
};

inline constexpr CompareCase compare_cases[] = {
    {"dir", "dir", 0, 0},
    {"", "", 0, 0},
    {"dir", "DIR  ", -1, 0}, // the end of a text folds to a space
    {"dir", "dir ", 1, 0},   // a text never equals itself with a space behind exactly
    {"dir  ", "dir", -1, 0},
    {"DIR", "dir", 1, 0},
    {"a", "b", 1, -1}, // the two give opposite signs for the same order
    {"b", "a", -1, 1},
    {"abc", "abcd", 1, -1},
    {"\x80", "a", 1, -1}, // bytes of 80h and more sort first
    {"a", "\xFF", -1, 1},
    {"@[\\]^", "`{|}~~", 1, 0}, // the folding pairs of the OR with 20h
    {"\x01", "!", 1, 0},
    {"%1", "alpha", 0, 0},
    {"%PATH%", "C:\\DOS;C:\\BIN", 0, 0},
    {"%path%", "c:\\dos;c:\\bin", 1, 0},
    {"~65", "A", 0, 0},
};
