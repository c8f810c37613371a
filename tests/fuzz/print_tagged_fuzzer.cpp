// Fuzzes the message printer: colour tags, tilde codes and variables in any arrangement, on the
// screen and through standard output, in colour and in monochrome. Input: a control byte (bit 0
// standard output instead of the screen, bit 1 monochrome, bits 2-3 the colours before), then
// the text. The cursor must stay on the 80 x 25 screen.
#include "fuzz_machine.h"
#include "platform/platform.h"
#include "services/screen/screen.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    const char* environment[] = {"RED=<red>", "LONG=<yellow on blue>xxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                                 nullptr};
    host_set_environment(environment);
    host_set_command_tail("<green> ~<");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t control = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = as_text(text, 256);
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);

    host_set_monochrome(control & 2);
    host_reset_screen();
    detect_screen();
    if (control & 1)
        use_dos_output();
    else
        use_screen_output();
    set_colours((control >> 2) & 15, (control >> 6) & 3);
    print_tagged(bytes.data());
    print_tagged(bytes.data());
    print_plain(bytes.data());

    uint8_t row = 0;
    uint8_t column = 0;
    video_get_cursor(&row, &column);
    if (row > 24 || column > 79) {
        std::fprintf(stderr, "cursor left the screen: row %u column %u\n", row, column);
        std::abort();
    }
    reset_colours();
    return 0;
}
