// Text values and every text operation of the programs, text expansion included.
//
// Every operation that expands or transforms its arguments builds its result in work buffers of
// the scratch pool and writes the destination only at the end, so a destination may also be one
// of the sources. All buffers are given back before the operation returns.
#include "services/system/strings.h"

#include "services/system/runtime.h"

namespace {

// Most characters that one command-line word or one variable value adds to an expansion.
constexpr int16_t value_limit = 121;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Space, tab, carriage return and line feed.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Adds at most value_limit characters of value to out, never beyond expand_limit in all.
void add_value(char* out, int16_t& n, const char* value) {
    if (!value) return;
    for (int16_t k = 0; value[k] && k < value_limit && n < expand_limit; ++k)
        out[n++] = value[k];
}

// destination := the first count characters of source, terminated.
void put_text(char* destination, const char* source, int16_t count) {
    copy_bytes(destination, source, static_cast<uint16_t>(count));
    destination[count] = 0;
}

int16_t smaller(int16_t a, int16_t b) {
    return a < b ? a : b;
}

int16_t expand_core(int tilde_switch, char* out, char* marks, char* word, const char* source,
                    const char* source_marks, uint8_t* cut);

// A byte as the signed value by which texts are ordered.
int16_t signed_byte(char c) {
    return static_cast<int16_t>(static_cast<int8_t>(c));
}

} // namespace

StringArray allocate_string_array(int16_t count) {
    StringArray array = {nullptr, 0};
    if (count <= 0) return array;
    uint32_t size = static_cast<uint32_t>(count) * static_cast<uint32_t>(element_room);
    // A block larger than the platform can give would wrap to a small one.
    if (size > 0xFFF0u) allocation_error();
    array.elements = static_cast<char*>(allocate_block(static_cast<uint16_t>(size)));
    array.count = count;
    return array;
}

char* string_element(StringArray array, int16_t index) {
    uint16_t offset = static_cast<uint16_t>(static_cast<uint16_t>(index - 1) *
                                            static_cast<uint16_t>(element_room));
    return array.elements + offset;
}

int16_t expand_text(int tilde_switch, char* destination, const char* source) {
    // A text without a sequence is its own expansion, cut to the limit: copied without the work
    // buffers, as long as taking them would neither grow the pool nor fail.
    if (work_buffers_idle(2)) {
        int16_t n = 0;
        while (source[n] && source[n] != '%' && source[n] != '~' && n < expand_limit)
            ++n;
        if (source[n] == 0 || n == expand_limit) {
            put_text(destination, source, n);
            return n;
        }
    }
    char* out = take_work_buffer();
    char* word = take_work_buffer();
    uint8_t cut = 0;
    int16_t n = expand_core(tilde_switch, out, nullptr, word, source, nullptr, &cut);
    put_text(destination, out, n);
    give_work_buffer(word);
    give_work_buffer(out);
    return n;
}

int16_t expand_marked(int tilde_switch, char* destination, char* destination_marks,
                      const char* source, const char* source_marks, uint8_t* cut) {
    // Straight into the destinations, which never overlap the source.
    char* word = take_work_buffer();
    int16_t n =
        expand_core(tilde_switch, destination, destination_marks, word, source, source_marks, cut);
    give_work_buffer(word);
    return n;
}

namespace {

// The expansion of source into out, with word as room for a name; marks (when given) receives a
// mark for every literal output byte (see expand_marked). Returns the length.
int16_t expand_core(int tilde_switch, char* out, char* marks, char* word, const char* source,
                    const char* source_marks, uint8_t* cut) {
    *cut = 0;
    // A literal byte starts no sequence, and a sequence that would take it in ends before it.
    auto literal = [&](int16_t at) { return source_marks && source_marks[at]; };
    int16_t n = 0;
    int16_t i = 0;
    auto put = [&](char c, char mark) {
        if (marks) marks[n] = mark;
        out[n++] = c;
    };
    auto put_value = [&](const char* value) {
        int16_t before = n;
        add_value(out, n, value);
        if (marks)
            for (int16_t k = before; k < n; ++k)
                marks[k] = 1;
        if (value && value[n - before] != 0) *cut = 1;
    };
    while (source[i] && n < expand_limit) {
        // A run of characters that start no sequence is itself, literal or not: copied whole
        // (most of a line is such a run).
        int16_t run = 0;
        while (source[i + run] && source[i + run] != '%' && source[i + run] != '~' &&
               n + run < expand_limit)
            ++run;
        if (run > 0) {
            copy_bytes(out + n, source + i, static_cast<uint16_t>(run));
            if (marks && source_marks)
                for (int16_t k = 0; k < run; ++k)
                    marks[n + k] = source_marks[i + k] ? 1 : 0;
            else if (marks)
                fill_bytes(marks + n, 0, static_cast<uint16_t>(run));
            n = static_cast<int16_t>(n + run);
            i = static_cast<int16_t>(i + run);
            continue;
        }
        char c = source[i];
        if (c != '%' && c != '~' && !literal(i)) {
            put(c, 0); // a byte that starts no sequence is its own expansion
            ++i;
            continue;
        }
        if (literal(i)) {
            put(c, 1);
            ++i;
            continue;
        }
        char next = literal(static_cast<int16_t>(i + 1)) ? 0 : source[i + 1];
        if (c == '%') {
            if (next == 0 || next == ' ') {
                put('%', 0);
                ++i;
            } else if (next == '%') {
                i += 2;
            } else if (is_digit(next)) {
                command_word(word, static_cast<int16_t>(next - '0'));
                put_value(word);
                i += 2;
            } else {
                // A variable name runs to the next percent sign.
                int16_t j = static_cast<int16_t>(i + 1);
                int16_t k = 0;
                while (source[j] && !literal(j) && source[j] != '%' && source[j] != '\r') {
                    if (k < expand_limit) word[k] = source[j];
                    ++k;
                    ++j;
                }
                if (source[j] && literal(j)) {
                    // A name never runs into a literal byte: the percent sign is a character.
                    put('%', 0);
                    ++i;
                    continue;
                }
                if (source[j] != '%') break; // unclosed: the rest of the text is dropped
                if (k <= expand_limit) {
                    word[k] = 0;
                    put_value(find_env(word));
                }
                i = static_cast<int16_t>(j + 1);
            }
        } else if (!tilde_switch) { // "~" kept, with the byte after it
            put('~', 0);
            ++i;
            if (next && n < expand_limit) {
                put(next, 0);
                ++i;
            }
        } else { // "~" starts a sequence
            if (next == 0) {
                ++i;
            } else if (is_digit(next)) {
                // Only the low 8 bits of the number count, so it may be kept modulo 256.
                uint16_t code = 0;
                int16_t j = static_cast<int16_t>(i + 1);
                while (is_digit(source[j]) && !literal(j)) {
                    code = static_cast<uint16_t>(
                        (code * 10u + static_cast<uint16_t>(source[j] - '0')) & 0xFFu);
                    ++j;
                }
                if (code == 0) {
                    i = -1; // a zero byte ends the text
                    break;
                }
                put(static_cast<char>(code), 0);
                i = j;
            } else if (next == '<') {
                // Kept as a pair: the message printer shows it as a plain "<".
                put('~', 0);
                if (n < expand_limit) put('<', 0);
                i += 2;
            } else {
                put(next, 0);
                i += 2;
            }
        }
    }
    if (i >= 0 && source[i] != 0 && n == expand_limit) *cut = 1;
    out[n] = 0;
    return n;
}

} // namespace

int16_t assign_string(char* destination, const char* source) {
    int16_t n = smaller(string_length(source), assign_limit);
    put_text(destination, source, n);
    return n;
}

int16_t copy_string(const char* source, char* destination) {
    int16_t n = smaller(string_length(source), copy_limit);
    put_text(destination, source, n);
    return n;
}

int16_t string_pos(const char* needle, const char* haystack) {
    char* wanted = take_work_buffer();
    char* text = take_work_buffer();
    int16_t wanted_length = expand_text(1, wanted, needle);
    int16_t text_length = expand_text(1, text, haystack);
    int16_t found = 0;
    if (wanted_length > 0) {
        for (int16_t p = 0; p + wanted_length <= text_length && !found; ++p) {
            int16_t k = 0;
            while (k < wanted_length && text[p + k] == wanted[k])
                ++k;
            if (k == wanted_length) found = static_cast<int16_t>(p + 1);
        }
    }
    give_work_buffer(text);
    give_work_buffer(wanted);
    return found;
}

void string_mid(char* destination, const char* source, int16_t start, int16_t length) {
    if (length == 0) return;
    char* text = take_work_buffer();
    int16_t n = expand_text(1, text, source);
    if (start <= 0 || start > n || length < 0) {
        destination[0] = 0;
    } else {
        int16_t rest = static_cast<int16_t>(n - start + 1);
        int16_t count = smaller(smaller(length, rest), copy_limit);
        put_text(destination, text + start - 1, count);
    }
    give_work_buffer(text);
}

void trim_left(char* destination, const char* source) {
    char* text = take_work_buffer();
    expand_text(1, text, source);
    int16_t i = 0;
    while (is_blank(text[i]))
        ++i;
    copy_string(text + i, destination);
    give_work_buffer(text);
}

void trim_right(char* destination, const char* source) {
    char* text = take_work_buffer();
    int16_t n = expand_text(1, text, source);
    if (n > 0) {
        while (n > 0 && is_blank(text[n - 1]))
            --n;
        put_text(destination, text, smaller(n, copy_limit));
    }
    give_work_buffer(text);
}

void trim_both(char* destination, const char* source) {
    trim_left(destination, source);
    trim_right(destination, destination);
}

void upcase(char* destination, const char* source) {
    char* text = take_work_buffer();
    copy_string(source, text);
    int16_t n = expand_text(1, text, text);
    for (int16_t i = 0; i < n; ++i) {
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 0x20);
    }
    copy_string(text, destination);
    give_work_buffer(text);
}

void remove_text(const char* source, const char* pattern, char* destination) {
    char* text = take_work_buffer();
    char* wanted = take_work_buffer();
    expand_text(1, text, source);
    int16_t wanted_length = expand_text(1, wanted, pattern);
    char* before = take_work_buffer();
    char* after = take_work_buffer();
    // The search ignores case: both sides are compared in capitals.
    upcase(before, text);
    upcase(after, wanted);
    int16_t p = string_pos(after, before);
    if (p == 0) {
        copy_string(text, destination);
    } else {
        fill_bytes(before, 0, work_buffer_size);
        fill_bytes(after, 0, work_buffer_size);
        string_mid(before, text, 1, static_cast<int16_t>(p - 1));
        string_mid(after, text, static_cast<int16_t>(p + wanted_length), expand_limit);
        int16_t kept = string_length(before);
        int16_t added = smaller(string_length(after), static_cast<int16_t>(copy_limit - kept));
        copy_bytes(before + kept, after, static_cast<uint16_t>(added));
        before[kept + added] = 0;
        copy_string(before, destination);
    }
    give_work_buffer(after);
    give_work_buffer(before);
    give_work_buffer(wanted);
    give_work_buffer(text);
}

void append_string(const char* suffix, char* base) {
    char* joined = take_work_buffer();
    int16_t n = assign_string(joined, base);
    int16_t added = smaller(string_length(suffix), copy_limit);
    added = smaller(added, static_cast<int16_t>(assign_limit - n));
    put_text(joined + n, suffix, added);
    put_text(base, joined, static_cast<int16_t>(n + added));
    give_work_buffer(joined);
}

namespace {

// Compares the expansions of a and b as signed bytes over the longer length and its terminator,
// every byte OR-ed with fold first; the sign of the result is that of b's byte minus a's, times
// direction.
int16_t compare_expanded(const char* a, const char* b, uint8_t fold, int16_t direction) {
    char* left = take_work_buffer();
    char* right = take_work_buffer();
    int16_t left_length = expand_text(1, left, a);
    int16_t right_length = expand_text(1, right, b);
    // The terminators take part, so a text never equals a longer one that begins with it; work
    // buffers are zero-filled behind the text, so folded, the end of a text reads as spaces.
    int16_t positions =
        static_cast<int16_t>((left_length > right_length ? left_length : right_length) + 1);
    int16_t result = 0;
    for (int16_t i = 0; i < positions && result == 0; ++i) {
        int16_t x = signed_byte(static_cast<char>(left[i] | fold));
        int16_t y = signed_byte(static_cast<char>(right[i] | fold));
        if (x != y) result = static_cast<int16_t>(x > y ? -direction : direction);
    }
    give_work_buffer(right);
    give_work_buffer(left);
    return result;
}

} // namespace

int16_t compare_exact(const char* a, const char* b) {
    return compare_expanded(a, b, 0, 1);
}

int16_t compare_nocase(const char* a, const char* b) {
    return compare_expanded(a, b, 0x20, -1);
}
