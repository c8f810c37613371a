// What an *OLD line costs: the scheduler sounds its alarm for it on every run, so every boot.
#include "checker/checker.h"

const char* old_line_advice() {
    return "*OLD LINE: ITS ALARM SOUNDS AT EVERY BOOT; THE LINE CAN BE REMOVED";
}
