// A small program that meets one of the two fatal errors, chosen by its first word:
// "memory" allocates until memory runs out, "pool" takes work buffers until the pool is full,
// "divide" divides by zero. It is freestanding, so it builds for DOS as well.
#include "platform/platform.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

int program_main() {
    start_runtime();
    StringValue word;
    command_word(word, 1);
    if (compare_nocase(word, "memory") == 0) {
        for (;;)
            allocate_block(1000);
    }
    if (compare_nocase(word, "pool") == 0) {
        for (;;)
            take_work_buffer();
    }
    if (compare_nocase(word, "divide") == 0) {
        volatile int32_t zero = 0;
        return static_cast<int>(divide_32(100, zero));
    }
    dos_write_stdout("no error\r\n", 10);
    return 0;
}
