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

// The entries the last lookups found, so that the few variables a data file names on every line
// are found without a search through the whole block. Dropped when the environment is replaced.
constexpr uint16_t env_found_room = 4;
struct EnvFound {
    const char* block;                   // the block they lie in; nullptr before the first lookup
    uint16_t changes;                    // the environment's changes counted then
    uint16_t next;                       // the one a new entry takes the place of
    const char* entries[env_found_room]; // nullptr for none
};

EnvFound env_found;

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

namespace {

// The value of the entry when its name is the first length characters of name (letters folded),
// otherwise nullptr.
const char* env_entry_value(const char* entry, const char* name, int16_t length) {
    int16_t i = 0;
    while (i < length && entry[i] && ((entry[i] | 0x20) == (name[i] | 0x20)))
        ++i;
    return i == length && entry[i] == '=' ? entry + i + 1 : nullptr;
}

} // namespace

const char* find_env(const char* name) {
    int16_t length = string_length(name);
    if (length > 0 && name[length - 1] == '=') --length;
    if (length == 0) return nullptr;
    const char* block = dos_top_environment();
    if (!block) return nullptr;
    EnvFound& f = env_found;
    if (f.block != block || f.changes != dos_environment_changes()) {
        fill_bytes(&f, 0, sizeof f);
        f.block = block;
        f.changes = dos_environment_changes();
    }
    // A name that holds an "=" (or what folds to one) may run on into an entry's value, and an
    // entry found for it need not be the first of a shorter name: it is searched for every time.
    bool kept = true;
    for (int16_t i = 0; i < length; ++i)
        if ((name[i] | 0x20) == '=') kept = false;
    // An entry found for a name is the first entry of every name that it matches as well.
    for (uint16_t k = 0; kept && k < env_found_room; ++k) {
        const char* value = f.entries[k] ? env_entry_value(f.entries[k], name, length) : nullptr;
        if (value) return value;
    }
    for (const char* entry = block; *entry; entry += string_length(entry) + 1) {
        const char* value = env_entry_value(entry, name, length);
        if (!value) continue;
        if (kept) {
            f.entries[f.next] = entry;
            f.next = static_cast<uint16_t>((f.next + 1) % env_found_room);
        }
        return value;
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
