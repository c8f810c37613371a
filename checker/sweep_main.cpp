// BOOTCHKC.COM: the check of a cleaner's control file as a DOS program of its own. BOOTCHK.COM
// starts it for /C with the words after it, which are the cleaner's: the control file first.
//
//   BOOTCHKC control-file [word ...]
#include "checker/checker.h"

#include "services/system/runtime.h"

int program_main() {
    start_runtime();
    start_output();
    return check_sweep(1);
}
