// Fuzzes the cleaner's control-file pass: every record expanded, upper-cased, cut into keyword
// and value, checked and reported. Input: the control file's bytes. Nothing is run: the pass
// that starts DISK and erases comes after, and is not called.
#include "fuzz_machine.h"
#include "services/screen/screen.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"
#include "tidysweep/cleaner.h"

#include <cstdio>

Cleaner cleaner;

int program_main() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    host_set_command_tail("FUZZ.CTL");
    detect_screen();
    use_screen_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen("fuzz.ctl", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    cleaner = Cleaner{};
    cleaner.drive_list = allocate_string_array(list_limit);
    cleaner.extension_list = allocate_string_array(list_limit);
    cleaner.command_table = allocate_string_array(list_limit);
    expand_text(0, cleaner.control_name, "%1");
    int16_t stop = read_control_file();
    if (stop < -1) std::abort();
    close_all_files();
    release_block(cleaner.drive_list.elements);
    release_block(cleaner.extension_list.elements);
    release_block(cleaner.command_table.elements);
    return 0;
}
