// Directory searches of the stand-in machine (dos_find_first, dos_find_next): what a DOS search
// shows of a host directory, 8.3 names matched field by field, sorted by host name.
#include "platform/host/host.h"
#include "platform/host/host_dos_names.h"
#include "platform/host/host_files.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace host_fs;

namespace {

// The directory search begun by dos_find_first.
std::vector<DosFoundFile> search_results;
size_t search_next = 0;

// The directory form of a host name that fits the 8.3 shape; false for any other name.
bool entry_fields(const std::string& name, std::string* fields) {
    if (name == "." || name == "..") {
        *fields = name + std::string(11 - name.size(), ' ');
        return true;
    }
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (ext.find('.') != std::string::npos) return false;
    for (unsigned char c : base + ext)
        if (c == ' ' || !valid_name_character(c)) return false;
    *fields = upper(base) + std::string(8 - base.size(), ' ') + upper(ext) +
              std::string(3 - ext.size(), ' ');
    return true;
}

bool fields_match(const std::string& pattern, const std::string& entry) {
    for (size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != entry[i]) return false;
    return true;
}

// Fills a found entry from the host's facts; false for entries a DOS search does not show.
bool describe(const std::string& path, const std::string& shown, uint8_t asked,
              DosFoundFile* found) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        if (!(asked & attribute_directory)) return false;
        found->attributes = attribute_directory;
        found->size = 0;
    } else if (S_ISREG(st.st_mode)) {
        found->attributes = (st.st_mode & S_IWUSR) ? attribute_normal : attribute_read_only;
        found->size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    } else {
        return false;
    }
    memset(found->name, 0, sizeof found->name);
    memcpy(found->name, shown.data(), std::min(shown.size(), sizeof found->name - 1));
    return true;
}

} // namespace

uint16_t dos_find_first(const char* pattern, uint8_t attributes, DosFoundFile* found) {
    search_results.clear();
    search_next = 0;
    hand_over_all(); // sizes are reported
    Resolved r = resolve(pattern);
    if (r.error) return r.error;
    if (r.name.empty()) return dos_path_not_found;
    DosFoundFile entry;
    if (r.device) {
        entry = DosFoundFile{attribute_normal, 0, {}};
        strcpy(entry.name, host_device_name(r.device));
        search_results.push_back(entry);
    } else if (!has_wildcards(r.name)) {
        std::string program;
        if (r.exists && describe(r.path(), r.name, attributes, &entry))
            search_results.push_back(entry);
        else if (find_host_program(r, &program) && describe(program, r.name, attributes, &entry))
            search_results.push_back(entry);
        if (search_results.empty()) return dos_no_more_files;
    } else {
        std::string wanted = name_fields(r.name, NameForm::search);
        std::vector<std::string> names;
        if (DIR* d = opendir(r.dir.c_str())) {
            while (dirent* e = readdir(d))
                names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string fields;
            if (!entry_fields(name, &fields) || !fields_match(wanted, fields)) continue;
            if ((name == "." || name == "..") && r.root) continue; // a root has neither
            if (describe(join(r.dir, name), name, attributes, &entry))
                search_results.push_back(entry);
        }
    }
    return dos_find_next(found);
}

uint16_t dos_find_next(DosFoundFile* found) {
    if (search_next >= search_results.size()) return dos_no_more_files;
    *found = search_results[search_next++];
    return dos_ok;
}
