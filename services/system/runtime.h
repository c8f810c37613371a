// Start-up, the program context, memory blocks, work buffers, command-line words, the
// environment, 32-bit arithmetic and the two fatal errors that every program shares.
#pragma once

#include <cstdint>

// What the program knows of itself, filled once by start_runtime.
struct ProgramContext {
    uint8_t start_row;           // 1-based cursor row when the program started
    uint8_t start_column;        // 1-based cursor column when the program started
    uint16_t version;            // platform version, major high, minor low
    const uint8_t* command_tail; // length byte, text, carriage return
    const char* program_path;    // full path of the running program
    const char* environment;     // top-level environment block
};

extern ProgramContext program_context;

// Room of one work buffer: 128 characters and their terminator.
constexpr uint16_t work_buffer_size = 129;
// Most buffers the scratch pool ever holds.
constexpr uint16_t scratch_pool_entries = 21;
// Longest command-line word (or own path) that command_word keeps.
constexpr int16_t command_word_limit = 121;
// Buffers made in one block when the pool is created.
constexpr uint16_t scratch_pool_first = 5;

// Fills the program context, gives back memory above the program and creates the scratch pool.
void start_runtime();

// A new block of size bytes rounded up to 16; a size of 0 gives nullptr; exhaustion is fatal.
void* allocate_block(uint16_t size);
// Returns a block to the platform; nullptr is ignored.
void release_block(void* block);

// A zero-filled work buffer of work_buffer_size bytes from the scratch pool; exhaustion is fatal.
char* take_work_buffer();
// Marks a work buffer free again; a buffer the pool does not know is ignored.
void give_work_buffer(char* buffer);
// 1 when count work buffers can be taken without the pool growing.
int16_t work_buffers_idle(uint16_t count);
// How many work buffers the pool holds (busy or free), for the curious and the tests.
uint16_t scratch_pool_size();

// destination := word n of the command line (0 is the program's own path); empty if missing.
void command_word(char* destination, int16_t n);
// The value of an environment variable, names compared regardless of case, or nullptr.
const char* find_env(const char* name);

// a x b, wrapping as 32-bit integers do.
int32_t multiply_32(int32_t a, int32_t b);
// a / b truncated towards zero; a divisor of 0 ends the program with "Division By Zero".
int32_t divide_32(int32_t a, int32_t b);

// Prints "CORELIB Allocation Error" and ends the program with exit code 8.
[[noreturn]] void allocation_error();
// Prints "Division By Zero" and a line end and ends the program with exit code 1.
[[noreturn]] void division_error();
