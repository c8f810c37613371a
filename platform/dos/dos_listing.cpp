// Directory listings of a drive's tree (int 21h 1Ah, 4Eh, 4Fh): each listing has its own disk
// transfer area, so that the search of a directory goes on after its subdirectories were listed.
#include "platform/dos/dos.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t listed_attributes = attribute_hidden | attribute_system | attribute_directory;
constexpr uint16_t pattern_room = 88;

// A listing's state as DOS keeps it.
struct DosListing {
    DosSearchArea found;        // its transfer area: the search and the entry found
    char pattern[pattern_room]; // the directory with "\*.*", drive first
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

uint16_t find(DosListing* state, uint16_t function) {
    set_transfer_area(&state->found);
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(function), "c"(static_cast<uint16_t>(listed_attributes)),
                   "d"(near_offset(state->pattern))
                 : "memory");
    return dos_result(carry, ax);
}

uint16_t first_entry(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    DosListing* state = state_of(listing);
    uint16_t error = find(state, 0x4E00);
    if (error) return error == dos_file_not_found ? dos_no_more_files : error;
    if (take_entry(state, entry)) return dos_ok;
    return dos_list_next(listing, entry);
}

// Appends text to the pattern at n; 0 when it does not fit.
int append(char* pattern, uint16_t* n, const char* text) {
    for (; *text; ++text) {
        if (*n + 1 >= pattern_room) return 0;
        pattern[(*n)++] = *text;
    }
    pattern[*n] = 0;
    return 1;
}

} // namespace

uint16_t dos_list_root(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    DosListing* state = state_of(listing);
    uint16_t n = 0;
    char drive[2] = {static_cast<char>('A' + dos_current_drive()), 0};
    append(state->pattern, &n, drive);
    append(state->pattern, &n, ":\\*.*");
    return first_entry(listing, entry);
}

uint16_t dos_list_subdirectory(const DosDirectoryListing* parent, const char* name,
                               DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    const DosListing* above = reinterpret_cast<const DosListing*>(parent->state);
    DosListing* state = state_of(listing);
    uint16_t n = 0;
    while (above->pattern[n] && n < pattern_room - 1) {
        state->pattern[n] = above->pattern[n];
        ++n;
    }
    n = static_cast<uint16_t>(n - 3); // drop "*.*", keep the backslash
    state->pattern[n] = 0;
    if (!append(state->pattern, &n, name) || !append(state->pattern, &n, "\\*.*"))
        return dos_path_not_found;
    return first_entry(listing, entry);
}

uint16_t dos_list_next(DosDirectoryListing* listing, DosDirectoryEntry* entry) {
    DosListing* state = state_of(listing);
    for (;;) {
        uint16_t error = find(state, 0x4F00);
        if (error) return dos_no_more_files;
        if (take_entry(state, entry)) return dos_ok;
    }
}

// A DOS search gives the attributes with the entry.
uint16_t dos_list_details(DosDirectoryListing*, DosDirectoryEntry*) {
    return dos_ok;
}

void dos_list_end(DosDirectoryListing*) {}
