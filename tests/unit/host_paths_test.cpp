// The way to an entry that is created, written or erased: walked by the kernel beneath the
// drive's directory, never through a link nor onto another file system; a file that is replaced
// becomes a new file of ours; a read-only file stays; a batch file is runnable only when it is
// still the private file this program wrote.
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

class HostPaths : public ScratchDirectory {
  protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        put("Data/Sub/File.Txt", "x");
        put("outside/File.Txt", "outside's own");
        fs::create_directory_symlink(path("outside"), path("Data/Link"));
        setenv("DOSHOST_DRIVE_E", path("Data").c_str(), 1);
        host_reset_drives();
    }

    // The scratch-relative directory the place of a name was opened as, and its entry; the DOS
    // error code when it was refused.
    std::string place(const char* dos_name) {
        char entry[256];
        int fd = -1;
        uint16_t error = host_open_place(dos_name, &fd, entry, sizeof entry);
        if (error) return "error " + std::to_string(error);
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

    uint16_t create(const char* dos_name, const std::string& bytes, uint8_t attributes = 0) {
        uint16_t handle = 0, done = 0;
        uint16_t error = dos_create_file(dos_name, attributes, &handle);
        if (error) return error;
        dos_write_file(handle, bytes.data(), static_cast<uint16_t>(bytes.size()), &done);
        dos_close_file(handle);
        return dos_ok;
    }

    struct stat facts(const std::string& name) {
        struct stat st {};
        lstat(path(name).c_str(), &st);
        return st;
    }
};

TEST_F(HostPaths, APlaceIsTheDirectoryBeneathTheDriveThroughNoLink) {
    struct Case {
        const char* name;
        const char* place;
    };
    const Case cases[] = {
        {"Data\\Sub\\File.Txt", "Data/Sub:File.Txt"},
        {"DATA\\SUB\\FILE.TXT", "Data/Sub:File.Txt"}, // found regardless of case
        {"data\\sub\\NEW.TXT", "Data/Sub:NEW.TXT"},   // a new name as written
        {"Data\\Sub\\..\\Sub\\File.Txt", "Data/Sub:File.Txt"},
        {"E:\\Sub\\File.Txt", "Data/Sub:File.Txt"},
        {"E:\\..\\..\\File.Txt", "Data:File.Txt"}, // ".." stays at the root
        {"Data\\Link\\File.Txt", "error 5"},       // a link on the way
        {"E:\\Link\\File.Txt", "error 5"},
        {"Data\\Nothing\\File.Txt", "error 3"},
        {"Data\\Sub\\", "error 5"}, // no entry
        {"Data\\Sub\\NUL", "error 5"},
        {"Q:\\File.Txt", "error 3"}, // a drive not mapped
    };
    for (const Case& c : cases)
        EXPECT_EQ(place(c.name), c.place) << c.name;
}

TEST_F(HostPaths, CreatingNeverWritesThroughALinkOrAnotherName) {
    // Through a directory linked out of the drive, or onto a link in the name's place: refused.
    EXPECT_EQ(create("E:\\Link\\File.Txt", "new"), dos_access_denied);
    fs::create_symlink(path("outside/File.Txt"), path("Data/Planted.Txt"));
    EXPECT_EQ(create("E:\\Planted.Txt", "new"), dos_access_denied);
    uint16_t handle = 0;
    EXPECT_EQ(dos_open_file("E:\\Planted.Txt", access_write, &handle), dos_access_denied);
    EXPECT_EQ(get("outside/File.Txt"), "outside's own");
    // A hard link to a file outside: the name gets a new file, the file outside keeps its bytes.
    fs::create_hard_link(path("outside/File.Txt"), path("Data/Hard.Txt"));
    EXPECT_EQ(dos_open_file("E:\\Hard.Txt", access_write, &handle), dos_access_denied);
    ASSERT_EQ(create("E:\\Hard.Txt", "listing"), dos_ok);
    EXPECT_EQ(get("Data/Hard.Txt"), "listing");
    EXPECT_EQ(get("outside/File.Txt"), "outside's own");
    EXPECT_EQ(facts("Data/Hard.Txt").st_nlink, 1u);
    EXPECT_EQ(facts("outside/File.Txt").st_nlink, 1u);
    // A file of ours alone is emptied where it is: the same file.
    ino_t inode = facts("Data/Hard.Txt").st_ino;
    ASSERT_EQ(create("E:\\Hard.Txt", "again"), dos_ok);
    EXPECT_EQ(facts("Data/Hard.Txt").st_ino, inode);
    EXPECT_EQ(get("Data/Hard.Txt"), "again");
}

TEST_F(HostPaths, AReadOnlyFileIsNeverReplaced) {
    put("Data/Ro.Bat", "old lines");
    chmod(path("Data/Ro.Bat").c_str(), 0444);
    EXPECT_EQ(create("E:\\RO.BAT", "new"), dos_access_denied);
    uint16_t handle = 0;
    EXPECT_EQ(dos_open_file("E:\\RO.BAT", access_write, &handle), dos_access_denied);
    EXPECT_EQ(get("Data/Ro.Bat"), "old lines");
    // A read-only file made here is made read-only, and then stays too.
    ASSERT_EQ(create("E:\\MADE.TXT", "first", attribute_read_only), dos_ok);
    EXPECT_EQ(create("E:\\MADE.TXT", "second"), dos_access_denied);
    EXPECT_EQ(get("Data/MADE.TXT"), "first");
}

TEST_F(HostPaths, OnlyTheFileWrittenHereAndStillThereMayRun) {
    mode_t mask = umask(022); // as a start-up runs
    ASSERT_EQ(create("E:\\CLEANUP.BAT", "lines"), dos_ok);
    umask(mask);
    chmod(path("Data").c_str(), 0755);
    EXPECT_EQ(created_file_private("E:\\CLEANUP.BAT"), 1);
    EXPECT_EQ(facts("Data/CLEANUP.BAT").st_mode & 022, 0u);
    // Another file in its place (a rename over it), a file never written here, a second name.
    put("Data/Other.Bat", "someone's lines");
    EXPECT_EQ(created_file_private("E:\\OTHER.BAT"), 0);
    fs::create_hard_link(path("Data/CLEANUP.BAT"), path("Data/Second.Bat"));
    EXPECT_EQ(created_file_private("E:\\CLEANUP.BAT"), 0);
    fs::remove(path("Data/Second.Bat"));
    EXPECT_EQ(created_file_private("E:\\CLEANUP.BAT"), 1);
    chmod(path("Data/CLEANUP.BAT").c_str(), 0666);
    EXPECT_EQ(created_file_private("E:\\CLEANUP.BAT"), 0);
    chmod(path("Data/CLEANUP.BAT").c_str(), 0644);
    // A directory others may write, unless sticky: they could put their file in its place.
    chmod(path("Data").c_str(), 0777);
    EXPECT_EQ(created_file_private("E:\\CLEANUP.BAT"), 0);
    chmod(path("Data").c_str(), 01777);
    EXPECT_EQ(created_file_private("E:\\CLEANUP.BAT"), 1);
    chmod(path("Data").c_str(), 0755);
    fs::rename(path("Data/Other.Bat"), path("Data/CLEANUP.BAT"));
    EXPECT_EQ(created_file_private("E:\\CLEANUP.BAT"), 0);
}

} // namespace
