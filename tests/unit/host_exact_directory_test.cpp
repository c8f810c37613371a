// The quick way to the directory of a DOS name spelled as the host spells it: taken only when
// the whole way is the host's own spelling through real directories, refused for anything else.
#include "platform/host/host.h"
#include "platform/platform.h"
#include "scratch_directory.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HostExactDirectory : public ScratchDirectory {
  protected:
    // The scratch-relative directory the name's directory was opened as, and the entry given;
    // "refused" when it was not.
    std::string opened(const char* dos_name) {
        char entry[256];
        int fd = host_open_exact_directory(dos_name, entry, sizeof entry);
        if (fd < 0) return "refused";
        struct stat got, want;
        std::string where = "elsewhere";
        fstat(fd, &got);
        for (const char* dir : {"", "Data", "Data/Sub", "outside"}) {
            if (stat(path(dir).c_str(), &want) == 0 && want.st_ino == got.st_ino &&
                want.st_dev == got.st_dev)
                where = dir;
        }
        close(fd);
        return where + ":" + entry;
    }
};

TEST_F(HostExactDirectory, OnlyTheHostsOwnSpellingThroughRealDirectories) {
    put("Data/Sub/File.Txt", "x");
    put("outside/File.Txt", "x");
    fs::create_directory_symlink(path("outside"), path("Data/Link"));
    setenv("DOSHOST_DRIVE_E", path("Data").c_str(), 1);
    host_reset_drives();
    struct Case {
        const char* name;
        const char* opened;
    };
    const Case cases[] = {
        {"Data\\Sub\\File.Txt", "Data/Sub:File.Txt"},
        {"\\Data/Sub\\FILE.TXT", "Data/Sub:FILE.TXT"}, // the entry itself is the caller's
        {"C:\\Data\\.\\Sub\\\\x", "Data/Sub:x"},
        {"Name.Txt", ":Name.Txt"},
        {"E:\\Sub\\File.Txt", "Data/Sub:File.Txt"},
        {"DATA\\Sub\\File.Txt", "refused"},  // another spelling: the search regardless of case
        {"Data\\Link\\File.Txt", "refused"}, // a link on the way
        {"Data\\Sub\\..\\Sub\\File.Txt", "refused"},
        {"..\\outside\\File.Txt", "refused"},
        {"Data\\Sub\\", "refused"},
        {"Data\\Sub\\..", "refused"},
        {"Data\\Sub\\.", "refused"},
        {"Data\\Sub\\NUL", "refused"},
        {"Data\\Sub\\nul.txt", "refused"},
        {"Data\\Sub\\*.Txt", "refused"},
        {"Data\\Sub\\File.T?t", "refused"},
        {"Data\\Nothing\\File.Txt", "refused"},
        {"Data\\Sub\\File.Txt\\x", "refused"}, // a file is no directory
        {"Q:\\File.Txt", "refused"},           // a drive not mapped
    };
    for (const Case& c : cases)
        EXPECT_EQ(opened(c.name), c.opened) << c.name;
}

} // namespace
