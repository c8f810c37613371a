// Start-up, memory, work buffers, command-line words, the environment and the fatal errors.
#include "services/system/runtime.h"

#include "platform/platform.h"
#include "services/system/bytes.h"

ProgramContext program_context;

namespace {

// The scratch pool: one table entry per buffer, busy or free.
struct ScratchPool {
    char* buffers[scratch_pool_entries]; // the buffers made so far
    uint8_t busy[scratch_pool_entries];  // 1 while a buffer is taken
    uint16_t count;                      // buffers made so far
    uint16_t taken;                      // of them busy
};

ScratchPool scratch_pool;

void write_message(const char* text) {
    dos_write_stdout(text, static_cast<uint16_t>(string_length(text)));
}

// Makes the first buffers of the pool in one block.
void create_scratch_pool() {
    char* block = static_cast<char*>(allocate_block(scratch_pool_first * work_buffer_size));
    for (uint16_t i = 0; i < scratch_pool_first; ++i) {
        scratch_pool.buffers[i] = block + i * work_buffer_size;
        scratch_pool.busy[i] = 0;
    }
    scratch_pool.count = scratch_pool_first;
}

} // namespace

void start_runtime() {
    uint8_t row = 0;
    uint8_t column = 0;
    video_get_cursor(&row, &column);
    program_context.start_row = static_cast<uint8_t>(row + 1);
    program_context.start_column = static_cast<uint8_t>(column + 1);
    program_context.version = dos_version();
    program_context.command_tail = dos_command_tail();
    program_context.program_path = dos_program_path();
    program_context.environment = dos_top_environment();
    dos_shrink_program();
    give_work_buffer(take_work_buffer());
}

void* allocate_block(uint16_t size) {
    if (size == 0) return nullptr;
    if (size > 0xFFF0) allocation_error();
    uint16_t rounded = static_cast<uint16_t>((size + 15u) & ~15u);
    void* block = dos_allocate(rounded);
    if (!block) allocation_error();
    return block;
}

void release_block(void* block) {
    dos_release(block);
}

char* take_work_buffer() {
    if (scratch_pool.count == 0) create_scratch_pool();
    uint16_t i = 0;
    while (i < scratch_pool.count && scratch_pool.busy[i])
        ++i;
    if (i == scratch_pool.count) {
        if (scratch_pool.count == scratch_pool_entries) allocation_error();
        scratch_pool.buffers[i] = static_cast<char*>(allocate_block(work_buffer_size));
        ++scratch_pool.count;
    }
    scratch_pool.busy[i] = 1;
    ++scratch_pool.taken;
    fill_bytes(scratch_pool.buffers[i], 0, work_buffer_size);
    return scratch_pool.buffers[i];
}

void give_work_buffer(char* buffer) {
    for (uint16_t i = 0; i < scratch_pool.count; ++i) {
        if (scratch_pool.buffers[i] == buffer) {
            if (scratch_pool.busy[i]) --scratch_pool.taken;
            scratch_pool.busy[i] = 0;
            return;
        }
    }
}

int16_t work_buffers_idle(uint16_t count) {
    return scratch_pool.count - scratch_pool.taken >= count ? 1 : 0;
}

uint16_t scratch_pool_size() {
    return scratch_pool.count;
}

void command_word(char* destination, int16_t n) {
    destination[0] = 0;
    if (n == 0) {
        // Platforms before 3.0 do not record the program's path.
        const char* path = dos_program_path();
        if ((dos_version() >> 8) < 3 || !path) {
            destination[0] = 'C';
            destination[1] = 0;
            return;
        }
        int16_t kept = string_length(path);
        if (kept > command_word_limit) kept = command_word_limit;
        copy_bytes(destination, path, static_cast<uint16_t>(kept));
        destination[kept] = 0;
        return;
    }
    // The tail start_runtime found; a checker may point it at the words of the program it
    // stands in for.
    const uint8_t* tail =
        program_context.command_tail ? program_context.command_tail : dos_command_tail();
    const char* text = reinterpret_cast<const char*>(tail + 1);
    int16_t length = tail[0];
    int16_t i = 0;
    for (int16_t word = 1;; ++word) {
        while (i < length && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= length || text[i] == '\r') return;
        int16_t start = i;
        while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        if (word == n) {
            int16_t kept = i - start;
            if (kept > command_word_limit) kept = command_word_limit;
            copy_bytes(destination, text + start, static_cast<uint16_t>(kept));
            destination[kept] = 0;
            return;
        }
    }
}

const char* find_env(const char* name) {
    int16_t length = string_length(name);
    if (length > 0 && name[length - 1] == '=') --length;
    if (length == 0) return nullptr;
    const char* entry = dos_top_environment();
    while (entry && *entry) {
        int16_t i = 0;
        while (i < length && entry[i] && ((entry[i] | 0x20) == (name[i] | 0x20)))
            ++i;
        if (i == length && entry[i] == '=') return entry + i + 1;
        entry += string_length(entry) + 1;
    }
    return nullptr;
}

int32_t multiply_32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t divide_32(int32_t a, int32_t b) {
    if (b == 0) division_error();
    if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); // no trap at INT32_MIN
    return a / b;
}

void allocation_error() {
    write_message("CORELIB Allocation Error");
    dos_terminate(8);
}

void division_error() {
    write_message("Division By Zero\r\n");
    dos_terminate(1);
}
