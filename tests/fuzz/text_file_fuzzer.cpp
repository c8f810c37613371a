// Fuzzes the text-file reader with any bytes as a file: every kind of line end, end-of-text
// bytes, long lines, zero bytes. Input: a control byte (bit 0: the lines read are also written to
// a second file and read back), then the file's bytes. Every line read fits its 121 characters,
// reading ends (each line read moves on through the file), and a line written comes back as it
// was.
#include "fuzz_machine.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"

#include <cstdio>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    return 0;
}

namespace {

// Every line of a DOS file as the programs read it: while not at the end, read a line.
std::vector<std::string> read_all(const char* name, size_t size) {
    TextFile file{};
    std::vector<std::string> lines;
    if (!open_text_file(name, "r", &file)) fail("the file opens");
    char* line = static_cast<char*>(std::calloc(string_room, 1));
    while (!at_end_of_file(&file)) {
        uint32_t before = file.position;
        read_line(line, &file);
        if (std::strlen(line) > static_cast<size_t>(copy_limit)) fail("a line within 121");
        if (file.position <= before && !at_end_of_file(&file)) fail("reading moves on");
        lines.push_back(line);
        if (lines.size() > size + 1) fail("reading ends");
    }
    std::free(line);
    close_text_file(&file);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bool write_back = data[0] & 1;
    FILE* f = std::fopen("fuzz.txt", "wb");
    if (!f) std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    std::vector<std::string> lines = read_all("FUZZ.TXT", size);
    if (write_back) {
        TextFile out{};
        if (!open_text_file("OUT.TXT", "w", &out)) fail("the copy opens");
        size_t kept = 0;
        for (const std::string& line : lines) {
            // A line that begins with an end-of-text byte would end the copy there.
            if (!line.empty() && line[0] == 0x1A) break;
            write_text(0, line.c_str(), copy_limit, &out);
            write_text(2, "\r\n", 2, &out);
            ++kept;
        }
        close_text_file(&out);
        std::vector<std::string> again = read_all("OUT.TXT", size + 2 * kept);
        lines.resize(kept);
        if (again != lines) fail("lines written come back as they were");
    }
    close_all_files();
    return 0;
}
