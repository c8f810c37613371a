// Drives: the mounted test with critical errors answered by "ignore", selecting a drive, and the
// current drive as a letter and a colon.
#include "tidysweep/cleaner.h"

#include "platform/platform.h"
#include "services/system/runtime.h"

int16_t drive_mounted(const char* text) {
    // An empty floppy drive must not stop the check with an "Abort, Retry, Ignore" prompt.
    uint32_t previous = dos_get_critical_handler();
    dos_set_critical_handler(dos_ignoring_critical_handler());
    char* name = take_work_buffer();
    expand_text(1, name, text);
    uint8_t drive = 0; // the current drive
    if (name[0]) drive = static_cast<uint8_t>((static_cast<uint8_t>(name[0]) | 0x20) - 0x60);
    uint32_t free_bytes = 0;
    uint16_t answer = dos_free_space(drive, &free_bytes);
    give_work_buffer(name);
    dos_set_critical_handler(previous);
    return answer == dos_invalid_drive ? 0 : 1;
}

int16_t select_drive(const char* text) {
    char* expanded = take_work_buffer();
    char* name = take_work_buffer();
    expand_text(1, expanded, text);
    upcase(name, expanded);
    int16_t selected = 0;
    if (drive_mounted(name)) {
        dos_select_drive(static_cast<uint8_t>(static_cast<uint8_t>(name[0]) - 0x41));
        selected = 1;
    }
    give_work_buffer(name);
    give_work_buffer(expanded);
    return selected;
}

void current_drive(char* destination) {
    destination[0] = static_cast<char>('A' + dos_current_drive());
    destination[1] = ':';
    destination[2] = 0;
}
