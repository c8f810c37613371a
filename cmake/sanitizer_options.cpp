// The sanitizer settings every sanitized program of the build starts with, so that a fault that
// shows only by luck (a record on a stack frame that has returned, say) is reported on every
// machine or on none. Settings given in ASAN_OPTIONS or UBSAN_OPTIONS are read after these. A
// program that needs more of its own defines the function again (the weak one here then yields).
extern "C" {

__attribute__((weak)) const char* __asan_default_options() {
    return SANITIZER_ASAN_DEFAULTS;
}

__attribute__((weak)) const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
}
