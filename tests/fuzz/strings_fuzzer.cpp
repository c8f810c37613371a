// Fuzzes expansion and every string operation with hostile texts, command tails and variables.
// Input: a control byte (bit 0 the tilde switch), two 16-bit numbers (start and length of a
// substring), then newline-separated pieces: the command tail, an environment entry, text a,
// text b. Every destination is a heap block of exactly the room a program gives it, so that one
// byte too many is an overflow the address sanitizer reports; every result is checked against
// the limits its operation promises.
#include "fuzz_machine.h"
#include "services/system/strings.h"

#include <cstdio>

namespace {

// A text in a heap block of exactly its own size.
struct Text {
    char* bytes;
    explicit Text(const std::string& s) : bytes(static_cast<char*>(std::malloc(s.size() + 1))) {
        std::memcpy(bytes, s.c_str(), s.size() + 1);
    }
    ~Text() { std::free(bytes); }
};

// A program string variable on the heap, zero-filled.
struct Value {
    char* bytes = static_cast<char*>(std::calloc(string_room, 1));
    ~Value() { std::free(bytes); }
};

void expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

size_t length_of(const char* text) {
    return std::strlen(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    int tilde_switch = data[0] & 1;
    int16_t start = static_cast<int16_t>(data[1] | data[2] << 8);
    int16_t length = static_cast<int16_t>(data[3] | data[4] << 8);
    std::vector<std::string> pieces = cut_input(data + 5, size - 5, '\n', 4);
    // Texts a program can hold: a command tail is at most 126 bytes, a text of the programs at
    // most a line buffer.
    std::string tail = as_text(pieces[0], 126);
    std::string entry = as_text(pieces[1], 300);
    Text a(as_text(pieces[2], 256));
    Text b(as_text(pieces[3], 256));

    host_set_command_tail(tail.c_str());
    std::string named = "V=" + entry;
    const char* environment[] = {named.c_str(), entry.c_str(), "PATH=C:\\", nullptr};
    host_set_environment(environment);

    Value out;
    int16_t n = expand_text(tilde_switch, out.bytes, a.bytes);
    expect(n >= 0 && n <= expand_limit, "expansion within 128 characters");
    expect(length_of(out.bytes) <= static_cast<size_t>(n), "expansion length returned");

    Value kept;
    expect(assign_string(kept.bytes, a.bytes) <= assign_limit, "assignment within 127");
    expect(copy_string(a.bytes, kept.bytes) <= copy_limit, "copy within 121");

    int16_t p = string_pos(b.bytes, a.bytes);
    expect(p >= 0 && p <= expand_limit, "position within the text");

    Value mid;
    string_mid(mid.bytes, a.bytes, start, length);
    expect(length_of(mid.bytes) <= static_cast<size_t>(copy_limit), "substring within 121");

    Value trimmed;
    trim_left(trimmed.bytes, a.bytes);
    trim_right(trimmed.bytes, a.bytes);
    trim_both(trimmed.bytes, a.bytes);
    expect(length_of(trimmed.bytes) <= static_cast<size_t>(copy_limit), "trim within 121");

    Value capitals;
    upcase(capitals.bytes, a.bytes);
    expect(length_of(capitals.bytes) <= static_cast<size_t>(copy_limit), "upcase within 121");

    Value removed;
    remove_text(a.bytes, b.bytes, removed.bytes);
    expect(length_of(removed.bytes) <= static_cast<size_t>(copy_limit), "removal within 121");

    // A destination that is also a source, as the programs write "x := op(x)".
    Value same;
    std::memcpy(same.bytes, out.bytes, string_room);
    trim_both(same.bytes, same.bytes);
    upcase(same.bytes, same.bytes);
    remove_text(same.bytes, b.bytes, same.bytes);

    Value joined;
    copy_string(b.bytes, joined.bytes);
    append_string(a.bytes, joined.bytes);
    expect(length_of(joined.bytes) <= static_cast<size_t>(assign_limit), "join within 127");

    int16_t x = compare_exact(a.bytes, b.bytes);
    int16_t y = compare_exact(b.bytes, a.bytes);
    expect(x == -y && x >= -1 && x <= 1, "exact comparison antisymmetric");
    x = compare_nocase(a.bytes, b.bytes);
    y = compare_nocase(b.bytes, a.bytes);
    expect(x == -y && x >= -1 && x <= 1, "comparison ignoring case antisymmetric");
    expect(compare_exact(a.bytes, a.bytes) == 0, "a text equals itself");
    return 0;
}
