// Directory listings of a drive's tree (int 21h 1Ah, 4Eh, 4Fh): each listing has its own disk
// transfer area, so that the search of a directory goes on after its subdirectories were listed.
#include "platform/dos/dos.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t listed_attributes = attribute_hidden | attribute_system | attribute_directory;
constexpr uint16_t pattern_room = 88;

// A listing's state as DOS keeps it. The directory's search pattern is needed only to begin the
// search; it is built then from the names up the chain of listings above it, which are still
// open while a listing of one of their subdirectories begins.
struct DosListing {
    DosSearchArea found;      // its transfer area: the search and the entry found
    const DosListing* parent; // the listing of the directory above, none for the root
    char name[13];            // the directory's name in its parent, the drive letter for the root
} __attribute__((packed));
static_assert(sizeof(DosListing) <= sizeof(DosDirectoryListing::state));

DosListing* state_of(DosDirectoryListing* listing) {
    return reinterpret_cast<DosListing*>(listing->state);
}

// Fills the entry from the transfer area; 0 for "." and "..", which a listing leaves out.
int take_entry(const DosListing* state, DosDirectoryEntry* entry) {
    const DosSearchArea& found = state->found;
    if (found.name[0] == '.') return 0;
    entry->kind = (found.attributes & attribute_directory) ? entry_directory : entry_file;
    entry->attributes = static_cast<uint8_t>(
        found.attributes & (attribute_read_only | attribute_hidden | attribute_system));
    uint16_t i = 0;
    for (; i < sizeof found.name - 1 && found.name[i]; ++i)
        entry->name[i] = found.name[i];
    entry->name[i] = 0;
    return 1;
}

// Searches for the first entry (pattern given) or the next one (pattern null) of a listing.
uint16_t find(DosListing* state, uint16_t function, const char* pattern) {
    set_transfer_area(&state->found);
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(function), "c"(static_cast<uint16_t>(listed_attributes)),
                   "d"(near_offset(pattern))
                 : "memory");
    return dos_result(carry, ax);
}

uint16_t name_length(const char* name) {
    uint16_t n = 0;
    while (name[n])
        ++n;
    return n;
}

// Writes the search pattern of the listing's directory, "D:\DIR\*.*", from its end back to the
// drive; 0 when it is longer than a pattern may be.
int make_pattern(char* pattern, const DosListing* state) {
    const char all[] = "\\*.*";
    uint16_t length = sizeof all - 1;
    for (const DosListing* level = state; level; level = level->parent)
        length = static_cast<uint16_t>(length + 1 + name_length(level->name));
    if (length >= pattern_room) return 0;
    pattern[length] = 0;
    uint16_t at = static_cast<uint16_t>(length - (sizeof all - 1));
    for (uint16_t i = 0; i < sizeof all - 1; ++i)
        pattern[at + i] = all[i];
    for (const DosListing* level = state; level; level = level->parent) {
        if (!level->parent) pattern[--at] = ':';
        uint16_t n = name_length(level->name);
        at = static_cast<uint16_t>(at - n);
        for (uint16_t i = 0; i < n; ++i)
            pattern[at + i] = level->name[i];
        if (level->parent) pattern[--at] = '\\';
    }
    return 1;
}

// Begins the listing's search in its directory.
uint16_t first_entry(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    DosListing* state = state_of(listing);
    char pattern[pattern_room];
    if (!make_pattern(pattern, state)) return dos_path_not_found;
    uint16_t error = find(state, 0x4E00, pattern);
    if (error) return error == dos_file_not_found ? dos_no_more_files : error;
    if (take_entry(state, entry)) return dos_ok;
    return dos_list_next(listing, entry);
}

} // namespace

uint16_t dos_list_root(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    DosListing* state = state_of(listing);
    state->parent = nullptr;
    state->name[0] = static_cast<char>('A' + dos_current_drive());
    state->name[1] = 0;
    return first_entry(listing, entry);
}

uint16_t dos_list_subdirectory(const DosDirectoryListing* parent, const char* name,
                               DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    DosListing* state = state_of(listing);
    state->parent = reinterpret_cast<const DosListing*>(parent->state);
    uint16_t n = 0;
    while (name[n] && n < sizeof state->name - 1) {
        state->name[n] = name[n];
        ++n;
    }
    if (name[n]) return dos_path_not_found;
    state->name[n] = 0;
    return first_entry(listing, entry);
}

uint16_t dos_list_next(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    DosListing* state = state_of(listing);
    for (;;) {
        uint16_t error = find(state, 0x4F00, nullptr);
        if (error) return dos_no_more_files;
        if (take_entry(state, entry)) return dos_ok;
    }
}

// A DOS search gives the attributes with the entry.
uint16_t dos_list_details(DosDirectoryListing*, DosDirectoryEntry*) {
    return dos_ok;
}

void dos_list_end(DosDirectoryListing*) {}
