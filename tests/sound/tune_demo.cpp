// Plays the start tune, a rest, then the end tune, as the programs open and close a run. Each
// tune begins just as the tick counter moves on, so that its first note lasts its full tick.
#include "platform/platform.h"
#include "services/screen/timing.h"
#include "services/system/runtime.h"

int program_main() {
    start_runtime();
    delay_ticks(1);
    start_tune();
    delay_ticks(9);
    end_tune();
    return 0;
}
