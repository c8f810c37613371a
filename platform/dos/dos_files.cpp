// Files, handles, directory searches and the loading of programs (int 21h).
#include "platform/dos/dos.h"
#include "platform/platform.h"

namespace {

// The disk transfer area of the directory searches.
DosSearchArea search_area;

// The parameter block of int 21h 4B00h: environment and far addresses of tail and FCBs.
struct ExecBlock {
    uint16_t environment; // segment of the environment, 0 for a copy of ours
    uint16_t tail_offset; // command tail: length byte, text, carriage return
    uint16_t tail_segment;
    uint16_t fcb1_offset; // first default file control block (child's prefix 5Ch)
    uint16_t fcb1_segment;
    uint16_t fcb2_offset; // second default file control block (child's prefix 6Ch)
    uint16_t fcb2_segment;
};

// A file control block as int 21h 29h fills it.
struct FileControlBlock {
    uint8_t bytes[37];
};

// The stack of the program while a child runs: DOS 2 loses SS:SP across int 21h 4Bh.
[[gnu::used]] uint32_t exec_stack_pointer asm("dos_exec_stack_pointer");
[[gnu::used]] uint16_t exec_stack_segment asm("dos_exec_stack_segment");

void take_found_file(DosFoundFile* found) {
    found->attributes = search_area.attributes;
    found->size = search_area.size;
    for (uint16_t i = 0; i < sizeof found->name; ++i)
        found->name[i] = search_area.name[i];
    found->name[sizeof found->name - 1] = 0;
}

// Fills a file control block from the name at text (int 21h 29h, leading separators skipped);
// returns where parsing stopped.
const char* parse_file_name(const char* text, FileControlBlock* fcb) {
    uint16_t ax;
    uint16_t si;
    asm volatile("int $0x21"
                 : "=a"(ax), "=S"(si)
                 : "0"(static_cast<uint16_t>(0x2901)), "1"(near_offset(text)), "D"(near_offset(fcb))
                 : "memory", "cc");
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(si));
}

uint16_t environment_size(const char* environment) {
    uint16_t i = 0;
    while (environment[i] || environment[i + 1])
        ++i;
    return static_cast<uint16_t>(i + 2);
}

} // namespace

uint16_t dos_create_file(const char* name, uint8_t attributes, uint16_t* handle) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x3C00)), "c"(static_cast<uint16_t>(attributes)),
                   "d"(near_offset(name))
                 : "memory");
    if (!carry) *handle = ax;
    return dos_result(carry, ax);
}

namespace {

// 1 when DOS would take the character in a name it creates.
bool name_character(char c) {
    if (static_cast<uint8_t>(c) < 0x21) return false;
    for (const char* p = "\"*+,/:;<=>?[\\]|"; *p; ++p)
        if (c == *p) return false;
    return true;
}

} // namespace

uint16_t dos_check_create(const char* name) {
    DosFoundFile found;
    const uint8_t all = attribute_directory | attribute_hidden | attribute_system;
    uint16_t error = dos_find_first(name, all, &found);
    if (error == dos_ok)
        return found.attributes & (all | attribute_read_only) ? dos_access_denied : dos_ok;
    // Not there yet: its directory must be, and its name one DOS gives a file.
    char pattern[132];
    uint16_t n = 0;
    uint16_t stem = 0; // where the last part of the name begins
    for (; name[n] && n < 127; ++n) {
        pattern[n] = name[n];
        if (name[n] == '\\' || (n == 1 && name[n] == ':')) stem = static_cast<uint16_t>(n + 1);
    }
    if (name[n] || stem == n) return dos_path_not_found;
    for (uint16_t i = stem; i < n; ++i)
        if (!name_character(name[i])) return dos_path_not_found;
    const char* any = "*.*";
    for (uint16_t i = 0; i < 4; ++i)
        pattern[stem + i] = any[i];
    error = dos_find_first(pattern, all, &found);
    return error == dos_ok || error == dos_no_more_files || error == dos_file_not_found ? dos_ok
                                                                                        : error;
}

uint16_t dos_open_file(const char* name, uint8_t access, uint16_t* handle) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x3D00 | access)), "d"(near_offset(name))
                 : "memory");
    if (!carry) *handle = ax;
    return dos_result(carry, ax);
}

uint16_t dos_close_file(uint16_t handle) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x3E00)), "b"(handle)
                 : "memory");
    return dos_result(carry, ax);
}

uint16_t dos_read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x3F00)), "b"(handle), "c"(count),
                   "d"(near_offset(buffer))
                 : "memory");
    *done = carry ? 0 : ax;
    return dos_result(carry, ax);
}

uint16_t dos_write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
    // DOS takes a write of no bytes as "cut the file here" (dos_cut_file): nothing to write is
    // no call.
    *done = 0;
    if (count == 0) return dos_ok;
#ifdef DOS_DISK_ROOM
    // A test build's disk has room for DOS_DISK_ROOM bytes of the file on standard output: as DOS
    // on a full disk, the write puts what fits and says how much (a disk image that fills cannot
    // be cut again in DOSBox, a mounted directory can).
    uint32_t at = 0;
    if (handle == 1 && dos_seek_file(handle, 1, 0, &at) == dos_ok && at + count > DOS_DISK_ROOM)
        count = static_cast<uint16_t>(at >= DOS_DISK_ROOM ? 0 : DOS_DISK_ROOM - at);
    if (count == 0) return dos_ok;
#endif
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4000)), "b"(handle), "c"(count),
                   "d"(near_offset(buffer))
                 : "memory");
    *done = carry ? 0 : ax;
    return dos_result(carry, ax);
}

uint16_t dos_cut_file(uint16_t handle) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4000)), "b"(handle), "c"(static_cast<uint16_t>(0))
                 : "memory");
    return dos_result(carry, ax);
}

uint16_t dos_seek_file(uint16_t handle, uint8_t origin, int32_t offset, uint32_t* position) {
    uint16_t ax;
    uint16_t dx;
    bool carry;
    uint32_t distance = static_cast<uint32_t>(offset);
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax), "=d"(dx)
                 : "1"(static_cast<uint16_t>(0x4200 | origin)), "b"(handle),
                   "c"(static_cast<uint16_t>(distance >> 16)), "2"(static_cast<uint16_t>(distance))
                 : "memory");
    if (!carry && position) *position = static_cast<uint32_t>(dx) << 16 | ax;
    return dos_result(carry, ax);
}

uint16_t dos_find_first(const char* pattern, uint8_t attributes, DosFoundFile* found) {
    set_transfer_area(&search_area);
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4E00)), "c"(static_cast<uint16_t>(attributes)),
                   "d"(near_offset(pattern))
                 : "memory");
    if (!carry) take_found_file(found);
    return dos_result(carry, ax);
}

uint16_t dos_find_next(DosFoundFile* found) {
    set_transfer_area(&search_area);
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4F00))
                 : "memory");
    if (!carry) take_found_file(found);
    return dos_result(carry, ax);
}

uint16_t dos_duplicate_handle(uint16_t handle, uint16_t* copy) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4500)), "b"(handle)
                 : "memory");
    if (!carry) *copy = ax;
    return dos_result(carry, ax);
}

uint16_t dos_force_handle(uint16_t handle, uint16_t target) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4600)), "b"(handle), "c"(target)
                 : "memory");
    return dos_result(carry, ax);
}

uint16_t dos_delete_file(const char* name) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4100)), "d"(near_offset(name))
                 : "memory");
    return dos_result(carry, ax);
}

uint16_t dos_rename_file(const char* old_name, const char* new_name) {
    // DOS refuses a new name that is taken: the file under it goes first.
    uint16_t error = dos_delete_file(new_name);
    if (error != dos_ok && error != dos_file_not_found) return error;
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x5600)), "d"(near_offset(old_name)),
                   "D"(near_offset(new_name))
                 : "memory");
    return dos_result(carry, ax);
}

uint16_t dos_execute(const char* program, const char* environment, const uint8_t* command_tail,
                     uint8_t* exit_code) {
    FileControlBlock first = {};
    FileControlBlock second = {};
    const char* rest = parse_file_name(reinterpret_cast<const char*>(command_tail + 1), &first);
    parse_file_name(rest, &second);

    // DOS takes the environment as a segment: a block that does not start on a paragraph is
    // copied into one that does (heap blocks do).
    char* copy = nullptr;
    uint16_t environment_segment = 0;
    if (environment) {
        if (near_offset(environment) & 15) {
            uint16_t size = environment_size(environment);
            copy = static_cast<char*>(dos_allocate(size));
            if (!copy) return dos_not_enough_memory;
            for (uint16_t i = 0; i < size; ++i)
                copy[i] = environment[i];
            environment = copy;
        }
        environment_segment =
            static_cast<uint16_t>(dos_own_segment + (near_offset(environment) >> 4));
    }
    ExecBlock block = {environment_segment, near_offset(command_tail), dos_own_segment,
                       near_offset(&first), dos_own_segment,           near_offset(&second),
                       dos_own_segment};

    // Every register the child may change is either an output or saved here; the stack is
    // kept where the code segment reaches it.
    uint16_t ax;
    uint16_t bx = near_offset(&block);
    uint16_t dx = near_offset(program);
    bool carry;
    asm volatile("pushl %%ebp\n\t"
                 "pushl %%esi\n\t"
                 "pushl %%edi\n\t"
                 "pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "movl %%esp, %%cs:dos_exec_stack_pointer\n\t"
                 "movw %%ss, %%cs:dos_exec_stack_segment\n\t"
                 "int $0x21\n\t"
                 "movw %%cs:dos_exec_stack_segment, %%ss\n\t"
                 "movl %%cs:dos_exec_stack_pointer, %%esp\n\t"
                 "popw %%es\n\t"
                 "popw %%ds\n\t"
                 "popl %%edi\n\t"
                 "popl %%esi\n\t"
                 "popl %%ebp"
                 : "=@ccc"(carry), "=a"(ax), "+b"(bx), "+d"(dx)
                 : "1"(static_cast<uint16_t>(0x4B00))
                 : "ecx", "memory");
    dos_release(copy);
    if (carry) return ax;

    asm volatile("int $0x21" : "=a"(ax) : "0"(static_cast<uint16_t>(0x4D00)) : "memory", "cc");
    *exit_code = static_cast<uint8_t>(ax);
    return dos_ok;
}
