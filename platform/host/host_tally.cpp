// The count of files of some extensions on the current drive, for the log of an unattended run:
// the cleaner counts before and after an erase run to say how many files the run removed.
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cstdint>
#include <strings.h>

namespace {

// 1 when the name's extension (what follows its last dot) is one of the extensions, each given
// with its leading dot (".BAK"), regardless of case.
bool has_extension(const char* name, const char* const* extensions, int count) {
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p)
        if (*p == '.') dot = p;
    if (!dot) return false;
    for (int i = 0; i < count; ++i)
        if (extensions[i][0] == '.' && strcasecmp(dot, extensions[i]) == 0) return true;
    return false;
}

// The files of the extensions in the directory the listing has begun with entry, and below it.
uint32_t count_below(DosDirectoryListing* listing, uint16_t result, DosDirectoryEntry* entry,
                     const char* const* extensions, int count) {
    uint32_t files = 0;
    for (; result == dos_ok; result = dos_list_next(listing, entry)) {
        if (entry->kind == entry_file && has_extension(entry->name, extensions, count)) ++files;
        if (entry->kind != entry_directory) continue;
        DosDirectoryListing below;
        DosDirectoryEntry first;
        uint16_t begun = dos_list_subdirectory(listing, entry->name, &below, &first);
        if (begun == dos_ok || begun == dos_no_more_files)
            files += count_below(&below, begun, &first, extensions, count);
    }
    dos_list_end(listing);
    return files;
}

} // namespace

uint32_t log_file_count(const char* const* extensions, int count) {
    if (host_terminal_drawing() || count <= 0) return 0;
    DosDirectoryListing root;
    DosDirectoryEntry entry;
    uint16_t begun = dos_list_root(&root, &entry);
    if (begun != dos_ok && begun != dos_no_more_files) return 0;
    return count_below(&root, begun, &entry, extensions, count);
}
