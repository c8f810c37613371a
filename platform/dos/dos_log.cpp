// The log of an unattended run: DOS keeps none, so a line shown on the screen stays there only.
// It stands alone in its file so that a test build of a program can put its own in its place.
#include "platform/platform.h"

void log_line(const char*) {}
void log_flush() {}
