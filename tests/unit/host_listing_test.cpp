// The stand-in machine's directory listings for a walk through a drive: the kind of every entry,
// the attributes of a file once asked for, and an entry that changes between the two.
#include "platform/host/host.h"
#include "platform/platform.h"
#include "scratch_directory.h"

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HostListing : public ScratchDirectory {
  protected:
    // name -> kind (and "r" for a read-only file) of every entry of the root, attributes asked.
    std::map<std::string, std::string> root_entries() {
        std::map<std::string, std::string> kinds;
        DosDirectoryListing listing;
        DosDirectoryEntry entry;
        for (uint16_t e = dos_list_root(&listing, &entry); e == dos_ok;
             e = dos_list_next(&listing, &entry)) {
            std::string kind = std::to_string(entry.kind);
            if (entry.kind == entry_file) {
                EXPECT_EQ(dos_list_details(&listing, &entry), dos_ok) << entry.name;
                kind = std::to_string(entry.kind);
                if (entry.attributes & attribute_read_only) kind += "r";
            }
            kinds[entry.name] = kind;
        }
        dos_list_end(&listing);
        return kinds;
    }

    // Lists the root up to the entry name and gives it, after change, its details.
    DosDirectoryEntry changed_between(const std::string& name, void (*change)(const fs::path&),
                                      uint16_t* details) {
        DosDirectoryListing listing;
        DosDirectoryEntry entry{};
        uint16_t e = dos_list_root(&listing, &entry);
        while (e == dos_ok && name != entry.name)
            e = dos_list_next(&listing, &entry);
        EXPECT_EQ(e, dos_ok) << name;
        EXPECT_EQ(entry.kind, entry_file) << name;
        change(dir_ / name);
        *details = dos_list_details(&listing, &entry);
        dos_list_end(&listing);
        return entry;
    }
};

TEST_F(HostListing, EveryKindOfEntryIsToldWithoutFollowingALink) {
    put("plain.bak", "x");
    put("locked.bak", "x");
    chmod(path("locked.bak").c_str(), 0444);
    put("sub/inner.bak", "x");
    put("outside/target.bak", "x");
    fs::create_symlink(dir_ / "outside" / "target.bak", dir_ / "file_link.bak");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "dir_link");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.bak");
    ASSERT_EQ(mkfifo(path("pipe.bak").c_str(), 0644), 0);
    std::map<std::string, std::string> expected = {
        {"plain.bak", std::to_string(entry_file)},
        {"locked.bak", std::to_string(entry_file) + "r"},
        {"sub", std::to_string(entry_directory)},
        {"outside", std::to_string(entry_directory)},
        {"file_link.bak", std::to_string(entry_link)},
        {"dir_link", std::to_string(entry_link)},
        {"dangling.bak", std::to_string(entry_link)},
        {"pipe.bak", std::to_string(entry_other)},
    };
    EXPECT_EQ(root_entries(), expected);
}

// The kind a listing gives from the directory's entry type is looked at again when the details
// are asked: a file swapped for a link meanwhile is a link, one removed is gone.
TEST_F(HostListing, DetailsTellWhatTheEntryHasBecome) {
    put("outside/target.bak", "x");
    struct Case {
        const char* what;
        void (*change)(const fs::path&);
        uint16_t details;
        uint8_t kind;
        uint8_t attributes;
    };
    const Case cases[] = {
        {"unchanged", [](const fs::path&) {}, dos_ok, entry_file, attribute_normal},
        {"made read-only", [](const fs::path& p) { chmod(p.c_str(), 0444); }, dos_ok, entry_file,
         attribute_read_only},
        {"swapped for a link",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink(p.parent_path() / "outside" / "target.bak", p);
         },
         dos_ok, entry_link, attribute_normal},
        {"swapped for a directory",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         dos_ok, entry_directory, attribute_normal},
        {"removed", [](const fs::path& p) { fs::remove(p); }, dos_file_not_found, entry_file,
         attribute_normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ / "victim.bak");
        put("victim.bak", "x");
        uint16_t details = 0;
        DosDirectoryEntry entry = changed_between("victim.bak", c.change, &details);
        EXPECT_EQ(details, c.details);
        if (details != dos_ok) continue;
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.attributes, c.attributes);
    }
}

} // namespace
