// A fuzzer whose promise breaks on purpose: an input that begins with "BROKEN" fails the check.
// It starts the same stand-in machine as the others, so the suite sees that a broken promise is
// reported by libFuzzer and leaves a crash file, whatever handlers the host backend sets.
#include "fuzz_machine.h"

int program_main() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    promise(size < 6 || std::memcmp(data, "BROKEN", 6) != 0, "an input begins with BROKEN");
    return 0;
}
