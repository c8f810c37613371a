// Fuzzes the Linux command interpreter's reading of batch files: a line's %-expansion with the
// batch file's words and variables, redirections cut out, words split and unquoted, and the
// label search over the whole file. Nothing is run. Input: a batch file's bytes; its first line
// also serves as the words (%0 to %9) it was started with.
#include "fuzz_machine.h"
#include "standins/shell/shell.h"

#include <cstdio>

volatile int break_pressed = 0;

int program_main() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    set_variable("PATH", "C:\\");
    set_variable("V", "value with > and %");
    return 0;
}

namespace {

// One line as the interpreter reads it before running it.
void read_one(const BatchFile& batch, const std::string& line) {
    std::string expanded = expand_batch_line(line, batch);
    Redirection redirection;
    std::string command = cut_redirection(expanded, &redirection);
    for (const std::string& word : split_words(command))
        unquote(word);
    std::string trimmed = trim(command);
    if (!trimmed.empty() && trimmed[0] == ':') return;
    uint32_t offset = 0;
    if (trimmed.size() > 5 && same_nocase(trimmed.substr(0, 5), "GOTO "))
        find_label(batch, trimmed.substr(5), &offset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen("FUZZ.BAT", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    close_batch_file(); // the file is new: nothing of the last input's bytes may be read
    std::string all(reinterpret_cast<const char*>(data), size);
    BatchFile batch;
    batch.name = "FUZZ.BAT";
    batch.words = split_words(all.substr(0, all.find('\n')));
    batch.words.insert(batch.words.begin(), "FUZZ");
    std::string line;
    int lines = 0;
    while (read_batch_line(batch, &line) && ++lines < 200) {
        try {
            read_one(batch, line);
        } catch (const CommandFailure&) {
            // A line the interpreter refuses, with its message: a result, not a fault.
        }
    }
    return 0;
}
