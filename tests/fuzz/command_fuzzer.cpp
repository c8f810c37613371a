// Fuzzes the command runner's reading of a command line: the program's name cut from its tail,
// its extension and its search (current directory, drive, PATH), without running anything.
// Input: the command line (at most 127 characters, as a program passes it).
#include "fuzz_machine.h"
#include "services/system/command.h"

int program_main() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    // A program the search may find, in the current directory and on the PATH.
    FILE* f = std::fopen("TOOL.COM", "wb");
    if (f) std::fclose(f);
    const char* environment[] = {"PATH=C:\\;C:\\NONE", "COMSPEC=C:\\COMMAND.COM", nullptr};
    host_set_environment(environment);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line = as_text(std::string(reinterpret_cast<const char*>(data), size), 127);
    int16_t found = command_found(line.c_str());
    if (found != 0 && found != 1) std::abort();
    return 0;
}
