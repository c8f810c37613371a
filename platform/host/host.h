// What the Linux stand-in for DOS offers beyond the platform interface: its start-up and the
// seams through which tests set up the machine a program sees.
#pragma once

#include <cstdint>

// Sets up the stand-in machine from the process: command tail, own path, environment, settings.
void host_start(int argc, char** argv);
// Replaces the command tail (the words after the program name, joined by single spaces as given).
void host_set_command_tail(const char* text);
// Replaces the top-level environment with a block of NAME=value entries (tests).
void host_set_environment(const char* const* entries);
// Limits the memory that dos_allocate hands out, in bytes (the DOSHOST_MEMORY setting).
void host_set_memory_limit(uint32_t bytes);
// Bytes handed out by dos_allocate and not yet released.
uint32_t host_memory_in_use();
