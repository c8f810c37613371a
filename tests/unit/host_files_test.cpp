// The stand-in machine's files and drives: DOS names on host paths, the null device, drive
// letters, the fence at a drive's root, directory searches with wildcards, and handles.
#include "platform/host/host.h"
#include "platform/platform.h"
#include "scratch_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class HostFiles : public ScratchDirectory {
  protected:
    // The whole content of a DOS file, read through the handle services.
    std::string read_all(const char* dos_name) {
        uint16_t handle = 0;
        uint16_t error = dos_open_file(dos_name, access_read, &handle);
        if (error) return "error " + std::to_string(error);
        std::string text;
        char buffer[7]; // small, so that reads end in the middle of the file
        uint16_t done = 0;
        while (dos_read_file(handle, buffer, sizeof buffer, &done) == dos_ok && done > 0)
            text.append(buffer, done);
        dos_close_file(handle);
        return text;
    }

    uint16_t write_file(const char* dos_name, const std::string& text) {
        uint16_t handle = 0;
        uint16_t error = dos_create_file(dos_name, attribute_normal, &handle);
        if (error) return error;
        uint16_t done = 0;
        error = dos_write_file(handle, text.data(), static_cast<uint16_t>(text.size()), &done);
        dos_close_file(handle);
        return error;
    }

    std::vector<std::string> search(const char* pattern, uint8_t attributes = attribute_normal) {
        std::vector<std::string> names;
        DosFoundFile found;
        for (uint16_t e = dos_find_first(pattern, attributes, &found); e == dos_ok;
             e = dos_find_next(&found))
            names.push_back(found.name);
        return names;
    }

    void map_drive(char letter, const std::string& host_dir) {
        std::filesystem::create_directories(host_dir);
        setenv((std::string("DOSHOST_DRIVE_") + letter).c_str(), host_dir.c_str(), 1);
    }
};

TEST_F(HostFiles, ExistingNamesAreFoundRegardlessOfCaseInNestedDirectories) {
    put("Data/Sub/File.Txt", "content");
    const char* names[] = {"DATA\\SUB\\FILE.TXT",
                           "data\\sub\\file.txt",
                           "Data/Sub/File.Txt",
                           "\\DATA\\SUB\\FILE.TXT",
                           "C:\\DATA\\SUB\\FILE.TXT",
                           "c:data\\SUB\\file.TXT",
                           "DATA\\.\\SUB\\..\\SUB\\FILE.TXT",
                           "DATA\\\\SUB\\FILE.TXT"};
    for (const char* name : names)
        EXPECT_EQ(read_all(name), "content") << name;
    EXPECT_EQ(read_all("DATA\\FILE.TXT"), "error 2");
    EXPECT_EQ(read_all("NOSUCH\\FILE.TXT"), "error 3");
    EXPECT_EQ(read_all("DATA\\SUB"), "error 5"); // a directory is no file
    EXPECT_EQ(read_all("DATA\\SUB\\"), "error 5");
}

TEST_F(HostFiles, ExactSpellingWinsOverAnotherCase) {
    put("readme", "small");
    put("README", "capital");
    EXPECT_EQ(read_all("README"), "capital");
    EXPECT_EQ(read_all("readme"), "small");
    EXPECT_EQ(read_all("ReadMe"), "capital"); // the first in byte order
}

TEST_F(HostFiles, NewFilesKeepTheirSpellingExistingOnesAreReplaced) {
    std::filesystem::create_directory(path("Out"));
    put("Out/old.txt", "old content");
    EXPECT_EQ(write_file("OUT\\NEW.TXT", "one"), dos_ok);
    EXPECT_EQ(get("Out/NEW.TXT"), "one");
    EXPECT_EQ(write_file("OUT\\OLD.TXT", "two"), dos_ok);
    EXPECT_EQ(get("Out/old.txt"), "two");
    EXPECT_FALSE(exists("Out/OLD.TXT"));
    EXPECT_EQ(write_file("NOSUCH\\NEW.TXT", "x"), dos_path_not_found);
    EXPECT_EQ(write_file("OUT", "x"), dos_access_denied);
    EXPECT_EQ(write_file("OUT\\", "x"), dos_path_not_found);
    EXPECT_EQ(write_file("A>B", "x"), dos_path_not_found);
    EXPECT_EQ(write_file("WHAT?.TXT", "x"), dos_path_not_found);
}

// A link planted under a file's name is never written through: the file it points to, maybe out
// of the drive, keeps its bytes; reading through a link still works.
TEST_F(HostFiles, NothingIsCreatedOrWrittenThroughALink) {
    put("outside.txt", "precious");
    std::filesystem::create_directory(path("Drive"));
    map_drive('E', path("Drive"));
    host_reset_drives();
    std::filesystem::create_symlink(path("outside.txt"), path("Drive/LINK.BAT"));
    std::filesystem::create_symlink(path("nowhere.txt"), path("Drive/DANGLING.BAT"));
    EXPECT_EQ(write_file("E:\\LINK.BAT", "x"), dos_access_denied);
    EXPECT_EQ(write_file("E:\\DANGLING.BAT", "x"), dos_access_denied);
    uint16_t handle = 0;
    EXPECT_EQ(dos_open_file("E:\\LINK.BAT", access_write, &handle), dos_access_denied);
    EXPECT_EQ(dos_open_file("E:\\LINK.BAT", access_both, &handle), dos_access_denied);
    EXPECT_EQ(get("outside.txt"), "precious");
    EXPECT_FALSE(exists("nowhere.txt"));
    EXPECT_EQ(read_all("E:\\LINK.BAT"), "precious");
}

TEST_F(HostFiles, NullDeviceInAnyDirectoryAndSpelling) {
    std::filesystem::create_directory(path("dir"));
    const char* names[] = {"NUL", "nul", "NUL:", "Nul.Txt", "DIR\\NUL", "C:\\dir\\nul:"};
    for (const char* name : names) {
        EXPECT_EQ(write_file(name, "discarded"), dos_ok) << name;
        EXPECT_EQ(read_all(name), "") << name;
    }
    EXPECT_EQ(write_file("NOSUCH\\NUL", "x"), dos_path_not_found);
    EXPECT_EQ(search("DIR\\NUL"), std::vector<std::string>{"NUL"});
    EXPECT_TRUE(search("NOSUCH\\NUL").empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1); // only dir
}

TEST_F(HostFiles, DotDotStopsAtTheDriveRoot) {
    put("inside/file.txt", "in");
    put("top.txt", "top");
    std::string name = dir_.filename().string() + "_outside.txt";
    std::string outside = (dir_.parent_path() / name).string();
    { std::ofstream(outside) << "out"; }
    std::string escape = "..\\" + name;
    EXPECT_EQ(read_all(escape.c_str()), "error 2"); // looked for in the root, not above it
    EXPECT_EQ(read_all(("\\..\\..\\" + name).c_str()), "error 2");
    EXPECT_EQ(read_all("INSIDE\\..\\..\\TOP.TXT"), "top");
    EXPECT_EQ(read_all("..\\INSIDE\\FILE.TXT"), "in");
    EXPECT_EQ(write_file(escape.c_str(), "written"), dos_ok);
    EXPECT_EQ(get(name), "written"); // the new file lands in the root
    EXPECT_EQ(search("..\\*.TXT"), std::vector<std::string>{"top.txt"});
    std::ifstream check(outside);
    std::string kept;
    check >> kept;
    EXPECT_EQ(kept, "out");
    std::filesystem::remove(outside);
}

TEST_F(HostFiles, DriveLettersMapToHostDirectories) {
    map_drive('D', path("disk_d"));
    put("disk_d/Sub/Only.Txt", "on d");
    put("on_c.txt", "on c");
    host_reset_drives();

    EXPECT_EQ(dos_current_drive(), 2);
    EXPECT_EQ(read_all("D:\\SUB\\ONLY.TXT"), "on d");
    EXPECT_EQ(read_all("d:sub\\only.txt"), "on d");
    EXPECT_EQ(read_all("E:\\ANY.TXT"), "error 3");
    EXPECT_EQ(read_all("ON_C.TXT"), "on c");

    uint32_t free_bytes = 0;
    EXPECT_EQ(dos_free_space(3, &free_bytes), dos_ok); // C
    EXPECT_EQ(dos_free_space(4, &free_bytes), dos_ok); // D
    EXPECT_GT(free_bytes, 0u);
    EXPECT_EQ(dos_free_space(5, &free_bytes), dos_invalid_drive); // E
    EXPECT_EQ(dos_free_space(1, &free_bytes), dos_invalid_drive); // A
    EXPECT_EQ(dos_free_space(0, &free_bytes), dos_ok);            // the current one

    EXPECT_EQ(dos_select_drive(3), 26);
    EXPECT_EQ(dos_current_drive(), 3);
    EXPECT_EQ(read_all("SUB\\ONLY.TXT"), "on d"); // relative names now on D
    EXPECT_EQ(read_all("C:ON_C.TXT"), "on c");
    EXPECT_EQ(std::filesystem::current_path(), path("disk_d")); // programs started here see D
    dos_select_drive(4);                                        // E: no such drive
    EXPECT_EQ(dos_current_drive(), 3);
    dos_select_drive(2);
    EXPECT_EQ(dos_current_drive(), 2);

    char entry[256];
    std::vector<std::string> settings;
    for (int i = 0; host_drive_setting(i, entry, sizeof entry); ++i)
        settings.push_back(entry);
    EXPECT_EQ(settings, (std::vector<std::string>{"DOSHOST_DRIVE_C=" + dir_.string(),
                                                  "DOSHOST_DRIVE_D=" + path("disk_d"),
                                                  "DOSHOST_START_DRIVE=C"}));
}

TEST_F(HostFiles, StartingInsideAMappedDriveMakesThatTheCurrentDirectory) {
    map_drive('C', dir_.string());
    put("Work/Deep/here.txt", "here");
    put("top.txt", "top");
    std::filesystem::current_path(path("Work/Deep"));
    host_reset_drives();
    char directory[65] = "junk";
    EXPECT_EQ(dos_current_directory(0, directory), dos_ok);
    EXPECT_STREQ(directory, "Work\\Deep");
    EXPECT_EQ(dos_current_directory(4, directory), dos_invalid_drive);
    EXPECT_EQ(read_all("HERE.TXT"), "here");
    EXPECT_EQ(read_all("..\\..\\TOP.TXT"), "top");
    EXPECT_EQ(read_all("\\TOP.TXT"), "top");
    EXPECT_EQ(read_all("..\\..\\..\\TOP.TXT"), "top");
}

TEST_F(HostFiles, StartDriveSetting) {
    map_drive('E', path("disk_e"));
    put("disk_e/e.txt", "e");
    std::filesystem::current_path(path("disk_e"));
    setenv("DOSHOST_START_DRIVE", "E", 1);
    host_reset_drives();
    EXPECT_EQ(dos_current_drive(), 4);
    char directory[65] = "junk";
    EXPECT_EQ(dos_current_directory(0, directory), dos_ok);
    EXPECT_STREQ(directory, "");
    EXPECT_EQ(read_all("E.TXT"), "e");
}

struct SearchCase {
    const char* pattern;
    uint8_t attributes;
    std::vector<std::string> names;
};

TEST_F(HostFiles, WildcardsMatchTheNameAndExtensionFields) {
    for (const char* name : {"ROTAPLAN.DAT", "ROTAPLAN.TMP", "rotaplan.bat", "README", "notes.txt",
                             "LONGFILENAME.TXT", "a.b.c", "Note.TXT", "x y.txt"})
        put(name, "data");
    std::filesystem::create_directory(path("dir1"));
    put("dir1/inner.bak", "data");
    const uint8_t dirs = attribute_directory;
    const SearchCase cases[] = {
        {"*.*",
         0,
         {"Note.TXT", "README", "ROTAPLAN.DAT", "ROTAPLAN.TMP", "notes.txt", "rotaplan.bat"}},
        {"*.*",
         dirs,
         {"Note.TXT", "README", "ROTAPLAN.DAT", "ROTAPLAN.TMP", "dir1", "notes.txt",
          "rotaplan.bat"}},
        {"ROTAPLAN.*", 0, {"ROTAPLAN.DAT", "ROTAPLAN.TMP", "rotaplan.bat"}},
        {"*.DAT", 0, {"ROTAPLAN.DAT"}},
        {"*A.DAT", 0, {"ROTAPLAN.DAT"}}, // what follows a "*" in its field does not count
        {"rota????.?a?", 0, {"ROTAPLAN.DAT", "rotaplan.bat"}},
        {"R*", 0, {"README"}}, // no extension field: only names without one
        {"*", dirs, {"README", "dir1"}},
        {"NOTE?.TXT", 0, {"Note.TXT", "notes.txt"}}, // "?" also matches the padding
        {"????.TXT", 0, {"Note.TXT"}},
        {"*.T?T", 0, {"Note.TXT", "notes.txt"}},
        {"ROTAPLANX.*", 0, {"ROTAPLAN.DAT", "ROTAPLAN.TMP", "rotaplan.bat"}}, // cut to eight
        {"DIR1\\*.*", 0, {"inner.bak"}},
        {"dir1\\*.*", dirs, {".", "..", "inner.bak"}},
        {"*.BAK", 0, {}},
        {"README", 0, {"README"}},
        {"readme", 0, {"README"}},
        {"DIR1", 0, {}},
        {"DIR1", dirs, {"dir1"}},
        {"LONGFILENAME.TXT", 0, {"LONGFILENAME"}}, // named exactly, it is found; the name is cut
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.attributes ? " with directories" : ""));
        EXPECT_EQ(search(c.pattern, c.attributes), c.names);
    }
}

TEST_F(HostFiles, SearchReportsSizeAttributesAndItsEnd) {
    put("five.txt", "12345");
    put("ro.txt", "1");
    chmod(path("ro.txt").c_str(), 0444);
    DosFoundFile found;
    ASSERT_EQ(dos_find_first("FIVE.TXT", attribute_normal, &found), dos_ok);
    EXPECT_EQ(found.size, 5u);
    EXPECT_EQ(found.attributes, attribute_normal);
    EXPECT_EQ(dos_find_next(&found), dos_no_more_files);
    ASSERT_EQ(dos_find_first("RO.TXT", attribute_normal, &found), dos_ok);
    EXPECT_EQ(found.attributes, attribute_read_only);
    EXPECT_NE(dos_find_first("*.XYZ", attribute_normal, &found), dos_ok);
    EXPECT_NE(dos_find_first("MISSING.TXT", attribute_normal, &found), dos_ok);
    EXPECT_EQ(dos_find_first("NOSUCH\\*.*", attribute_normal, &found), dos_path_not_found);
    EXPECT_EQ(dos_find_next(&found), dos_no_more_files);
}

TEST_F(HostFiles, ProgramFilesStandForExecutableHostFiles) {
    put("Tools/disk", "#!/bin/sh\n");
    chmod(path("Tools/disk").c_str(), 0755);
    put("Tools/plain", "text");
    EXPECT_EQ(search("TOOLS\\DISK.COM"), std::vector<std::string>{"DISK.COM"});
    EXPECT_EQ(search("TOOLS\\DISK.EXE"), std::vector<std::string>{"DISK.EXE"});
    EXPECT_TRUE(search("TOOLS\\DISK.BAT").empty());
    EXPECT_TRUE(search("TOOLS\\PLAIN.COM").empty());
    char host_path[4096];
    ASSERT_EQ(host_resolve_program("C:\\TOOLS\\DISK.COM", host_path, sizeof host_path), dos_ok);
    EXPECT_EQ(std::string(host_path), path("Tools/disk"));
    EXPECT_EQ(host_resolve_program("TOOLS\\PLAIN.COM", host_path, sizeof host_path),
              dos_file_not_found);
    ASSERT_EQ(host_resolve_name("tools\\NEW.TXT", host_path, sizeof host_path), dos_ok);
    EXPECT_EQ(std::string(host_path), path("Tools/NEW.TXT"));
    ASSERT_EQ(host_resolve_name("NUL", host_path, sizeof host_path), dos_ok);
    EXPECT_STREQ(host_path, "/dev/null");
}

TEST_F(HostFiles, HandlesReadWriteSeekAndTruncate) {
    uint16_t handle = 0;
    ASSERT_EQ(dos_create_file("SEEK.BIN", attribute_normal, &handle), dos_ok);
    uint16_t done = 0;
    ASSERT_EQ(dos_write_file(handle, "0123456789", 10, &done), dos_ok);
    EXPECT_EQ(done, 10);
    uint32_t position = 0;
    ASSERT_EQ(dos_seek_file(handle, seek_from_end, 0, &position), dos_ok);
    EXPECT_EQ(position, 10u);
    ASSERT_EQ(dos_seek_file(handle, seek_from_start, 2, &position), dos_ok);
    char buffer[4] = {};
    ASSERT_EQ(dos_read_file(handle, buffer, 3, &done), dos_ok);
    EXPECT_EQ(std::string(buffer, done), "234");
    ASSERT_EQ(dos_seek_file(handle, seek_from_current, -1, &position), dos_ok);
    EXPECT_EQ(position, 4u);
    ASSERT_EQ(dos_write_file(handle, "", 0, &done), dos_ok); // a write of nothing changes nothing
    EXPECT_EQ(done, 0);
    EXPECT_EQ(get("SEEK.BIN"), "0123456789");
    ASSERT_EQ(dos_cut_file(handle), dos_ok); // the cut is a call of its own
    dos_close_file(handle);
    EXPECT_EQ(get("SEEK.BIN"), "0123");

    EXPECT_EQ(dos_close_file(handle), dos_invalid_handle);
    EXPECT_EQ(dos_read_file(handle, buffer, 1, &done), dos_invalid_handle);
    EXPECT_EQ(dos_close_file(200), dos_invalid_handle);

    ASSERT_EQ(dos_open_file("SEEK.BIN", access_read, &handle), dos_ok);
    EXPECT_EQ(dos_write_file(handle, "x", 1, &done), dos_access_denied);
    dos_close_file(handle);
    ASSERT_EQ(dos_open_file("SEEK.BIN", access_write, &handle), dos_ok);
    EXPECT_EQ(dos_read_file(handle, buffer, 1, &done), dos_access_denied);
    dos_close_file(handle);
    EXPECT_EQ(dos_open_file("SEEK.BIN", 7, &handle), 12);
    EXPECT_EQ(dos_open_file("MISSING.BIN", access_read, &handle), dos_file_not_found);
}

// A file opened for reading only is read through a buffer: what a read gives must still be the
// file as it stands, wherever the pointer was moved and whatever another handle wrote.
TEST_F(HostFiles, ReadingOnlyHandlesSeeTheFileAsItStands) {
    std::string big;
    for (int i = 0; i < 70000; ++i)
        big += static_cast<char>('a' + i % 26);
    put("BIG.TXT", big);
    uint16_t reader = 0;
    ASSERT_EQ(dos_open_file("BIG.TXT", access_read, &reader), dos_ok);
    uint32_t position = 0;
    std::vector<char> buffer(65535);
    uint16_t done = 0;
    ASSERT_EQ(dos_seek_file(reader, seek_from_start, 65530, &position), dos_ok);
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 10, &done), dos_ok); // across a refill
    EXPECT_EQ(std::string(buffer.data(), done), big.substr(65530, 10));
    ASSERT_EQ(dos_seek_file(reader, seek_from_current, 0, &position), dos_ok);
    EXPECT_EQ(position, 65540u);
    EXPECT_EQ(dos_seek_file(reader, seek_from_current, -70000, &position), 1); // before the start
    ASSERT_EQ(dos_seek_file(reader, seek_from_end, -5, &position), dos_ok);
    EXPECT_EQ(position, 69995u);
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 100, &done), dos_ok);
    EXPECT_EQ(std::string(buffer.data(), done), big.substr(69995));
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 100, &done), dos_ok);
    EXPECT_EQ(done, 0);
    ASSERT_EQ(dos_seek_file(reader, seek_from_start, 80000, &position), dos_ok);
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 100, &done), dos_ok);
    EXPECT_EQ(done, 0);
    ASSERT_EQ(dos_seek_file(reader, seek_from_start, 1, &position), dos_ok);
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 65535, &done), dos_ok);
    EXPECT_EQ(done, 65535);
    EXPECT_EQ(std::string(buffer.data(), done), big.substr(1, 65535));

    // Bytes written through another handle are what the next read gives.
    uint16_t writer = 0;
    ASSERT_EQ(dos_open_file("BIG.TXT", access_both, &writer), dos_ok);
    ASSERT_EQ(dos_write_file(writer, "XYZ", 3, &done), dos_ok);
    ASSERT_EQ(dos_seek_file(reader, seek_from_start, 1, &position), dos_ok);
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 4, &done), dos_ok);
    EXPECT_EQ(std::string(buffer.data(), done), "YZde");
    ASSERT_EQ(dos_cut_file(writer), dos_ok); // cut after "XYZ"
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 5, &done), dos_ok);
    EXPECT_EQ(done, 0);
    dos_close_file(writer);

    // A duplicate shares the file pointer.
    ASSERT_EQ(dos_seek_file(reader, seek_from_start, 1, &position), dos_ok);
    uint16_t copy = 0;
    ASSERT_EQ(dos_duplicate_handle(reader, &copy), dos_ok);
    ASSERT_EQ(dos_read_file(copy, buffer.data(), 1, &done), dos_ok);
    EXPECT_EQ(std::string(buffer.data(), done), "Y");
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 1, &done), dos_ok);
    EXPECT_EQ(std::string(buffer.data(), done), "Z");
    dos_close_file(copy);
    dos_close_file(reader);

    // Reads fail from the set offset on, wherever the buffer stands.
    ASSERT_EQ(dos_open_file("BIG.TXT", access_read, &reader), dos_ok);
    host_fail_reads_from(2);
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 5, &done), dos_ok);
    EXPECT_EQ(std::string(buffer.data(), done), "XY");
    EXPECT_EQ(dos_read_file(reader, buffer.data(), 5, &done), 30);
    host_clear_file_faults();
    ASSERT_EQ(dos_read_file(reader, buffer.data(), 5, &done), dos_ok);
    EXPECT_EQ(std::string(buffer.data(), done), "Z");
    dos_close_file(reader);
}

TEST_F(HostFiles, StandardOutputForcedOntoAFileAndBack) {
    uint16_t file = 0, saved = 0;
    ASSERT_EQ(dos_create_file("OUT.TXT", attribute_normal, &file), dos_ok);
    ASSERT_EQ(dos_duplicate_handle(stdout_handle, &saved), dos_ok);
    ASSERT_EQ(dos_force_handle(file, stdout_handle), dos_ok);
    uint16_t done = 0;
    EXPECT_EQ(dos_write_file(stdout_handle, "redirected", 10, &done), dos_ok);
    ASSERT_EQ(dos_force_handle(saved, stdout_handle), dos_ok);
    EXPECT_EQ(dos_close_file(saved), dos_ok);
    EXPECT_EQ(dos_close_file(file), dos_ok);
    EXPECT_EQ(get("OUT.TXT"), "redirected");
}

TEST_F(HostFiles, InjectedFaults) {
    host_fail_next_create(dos_too_many_files);
    EXPECT_EQ(write_file("A.TXT", "x"), dos_too_many_files);
    EXPECT_FALSE(exists("A.TXT"));
    EXPECT_EQ(write_file("A.TXT", "x"), dos_ok);
    host_fail_next_open(dos_access_denied);
    EXPECT_EQ(read_all("A.TXT"), "error 5");
    EXPECT_EQ(read_all("A.TXT"), "x");

    uint16_t handle = 0;
    ASSERT_EQ(dos_create_file("FULL.TXT", attribute_normal, &handle), dos_ok);
    host_set_disk_room(4);
    uint32_t free_bytes = 0;
    EXPECT_EQ(dos_free_space(0, &free_bytes), dos_ok);
    EXPECT_EQ(free_bytes, 4u);
    uint16_t done = 0;
    EXPECT_EQ(dos_write_file(handle, "123456", 6, &done), dos_ok);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(dos_write_file(handle, "7", 1, &done), dos_ok);
    EXPECT_EQ(done, 0);
    dos_close_file(handle);
    EXPECT_EQ(get("FULL.TXT"), "1234");
    EXPECT_EQ(write_file("NUL", "the null device never fills"), dos_ok);
}

// Writes are held back as DOS's disk buffers hold them: whatever looks at the file sees them.
TEST_F(HostFiles, HeldWritesAreSeenByWhateverLooksAtTheFile) {
    uint16_t writer = 0, reader = 0, other = 0;
    uint16_t done = 0;
    uint32_t position = 0;
    char buffer[32] = {};
    ASSERT_EQ(dos_create_file("HELD.TXT", attribute_normal, &writer), dos_ok);
    ASSERT_EQ(dos_write_file(writer, "hello", 5, &done), dos_ok);
    ASSERT_EQ(done, 5);
    // A reader on the same file, its own buffer filled before the next write.
    ASSERT_EQ(dos_open_file("held.txt", access_read, &reader), dos_ok);
    ASSERT_EQ(dos_read_file(reader, buffer, sizeof buffer, &done), dos_ok);
    EXPECT_EQ(std::string(buffer, done), "hello");
    ASSERT_EQ(dos_write_file(writer, " world", 6, &done), dos_ok);
    ASSERT_EQ(dos_read_file(reader, buffer, sizeof buffer, &done), dos_ok);
    EXPECT_EQ(std::string(buffer, done), " world");
    ASSERT_EQ(dos_write_file(writer, "!", 1, &done), dos_ok);
    ASSERT_EQ(dos_seek_file(reader, seek_from_end, 0, &position), dos_ok);
    EXPECT_EQ(position, 12u);
    ASSERT_EQ(dos_write_file(writer, "#", 1, &done), dos_ok);
    DosFoundFile found;
    ASSERT_EQ(dos_find_first("HELD.TXT", attribute_normal, &found), dos_ok);
    EXPECT_EQ(found.size, 13u);
    // Writes through two handles land in the order they were made.
    ASSERT_EQ(dos_write_file(writer, "?", 1, &done), dos_ok);
    ASSERT_EQ(dos_open_file("HELD.TXT", access_both, &other), dos_ok);
    ASSERT_EQ(dos_write_file(other, "J", 1, &done), dos_ok);
    ASSERT_EQ(dos_write_file(writer, ".", 1, &done), dos_ok);
    ASSERT_EQ(dos_write_file(other, "E", 1, &done), dos_ok);
    // The writing handle reads back what it wrote itself.
    ASSERT_EQ(dos_seek_file(other, seek_from_start, 0, &position), dos_ok);
    ASSERT_EQ(dos_read_file(other, buffer, sizeof buffer, &done), dos_ok);
    EXPECT_EQ(std::string(buffer, done), "JEllo world!#?.");
    // A name resolved for the host (as the interpreter does before it copies) finds it complete.
    ASSERT_EQ(dos_write_file(writer, "~", 1, &done), dos_ok);
    char host_path[4096];
    ASSERT_EQ(host_resolve_name("HELD.TXT", host_path, sizeof host_path), dos_ok);
    EXPECT_EQ(get("HELD.TXT"), "JEllo world!#?.~");
    ASSERT_EQ(dos_write_file(writer, "+", 1, &done), dos_ok);
    host_release_held_room(); // as before a program starts
    EXPECT_EQ(get("HELD.TXT"), "JEllo world!#?.~+");
    EXPECT_EQ(dos_close_file(other), dos_ok);
    EXPECT_EQ(dos_close_file(reader), dos_ok);
    EXPECT_EQ(dos_close_file(writer), dos_ok);
    EXPECT_EQ(get("HELD.TXT"), "JEllo world!#?.~+");
}

// The blocks a file takes on the host beyond what its bytes need.
long long blocks_beyond_size(const std::string& host_path) {
    struct stat st;
    if (stat(host_path.c_str(), &st) != 0) return -1;
    long long needed = (st.st_size + st.st_blksize - 1) / st.st_blksize * st.st_blksize;
    return st.st_blocks * 512LL - needed;
}

TEST_F(HostFiles, RoomReservedAheadIsGivenBackAtCloseAndBeforeAProgramStarts) {
    uint16_t handle = 0, done = 0;
    ASSERT_EQ(dos_create_file("ROOM.TXT", attribute_normal, &handle), dos_ok);
    ASSERT_EQ(dos_write_file(handle, "0123456789", 10, &done), dos_ok);
    host_release_held_room();
    EXPECT_LE(blocks_beyond_size(path("ROOM.TXT")), 0);
    ASSERT_EQ(dos_write_file(handle, "abc", 3, &done), dos_ok);
    EXPECT_EQ(dos_close_file(handle), dos_ok);
    EXPECT_EQ(get("ROOM.TXT"), "0123456789abc");
    EXPECT_LE(blocks_beyond_size(path("ROOM.TXT")), 0);
    // A cut still cuts the file where the pointer stands, held bytes and all.
    ASSERT_EQ(dos_open_file("ROOM.TXT", access_write, &handle), dos_ok);
    ASSERT_EQ(dos_write_file(handle, "ABCDE", 5, &done), dos_ok);
    ASSERT_EQ(dos_cut_file(handle), dos_ok);
    EXPECT_EQ(dos_close_file(handle), dos_ok);
    EXPECT_EQ(get("ROOM.TXT"), "ABCDE");
    EXPECT_LE(blocks_beyond_size(path("ROOM.TXT")), 0);
}

// A write fault met when held bytes are handed over is no lost news: the next write through the
// handle fails, and so does every later one and the close.
TEST_F(HostFiles, AWriteFaultAtHandOverIsReportedByLaterWritesAndTheClose) {
    uint16_t handle = 0, done = 0;
    uint32_t position = 0;
    ASSERT_EQ(dos_create_file("FAULT.TXT", attribute_normal, &handle), dos_ok);
    host_fail_writes_after(3);
    ASSERT_EQ(dos_write_file(handle, "123456", 6, &done), dos_ok);
    EXPECT_EQ(done, 6);
    ASSERT_EQ(dos_seek_file(handle, seek_from_current, 0, &position), dos_ok); // hands them over
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(dos_write_file(handle, "7", 1, &done), dos_write_fault);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(dos_write_file(handle, "8", 1, &done), dos_write_fault);
    EXPECT_EQ(dos_close_file(handle), dos_write_fault);
    EXPECT_EQ(get("FAULT.TXT"), "123");
    // Met only at the close.
    host_clear_file_faults();
    ASSERT_EQ(dos_create_file("LAST.TXT", attribute_normal, &handle), dos_ok);
    ASSERT_EQ(dos_write_file(handle, "abc", 3, &done), dos_ok);
    host_fail_writes_after(0);
    EXPECT_EQ(dos_close_file(handle), dos_write_fault);
    host_clear_file_faults();
    EXPECT_EQ(get("LAST.TXT"), "");
    // A handle opened afterwards on that number starts without the fault.
    ASSERT_EQ(dos_create_file("NEXT.TXT", attribute_normal, &handle), dos_ok);
    ASSERT_EQ(dos_write_file(handle, "ok", 2, &done), dos_ok);
    EXPECT_EQ(dos_close_file(handle), dos_ok);
    EXPECT_EQ(get("NEXT.TXT"), "ok");
}

// A test makes the host fail at one call by putting its own function in that call's place: the
// services report what the host said, and the real call comes back by name.
ssize_t pwrite_on_a_bad_sector(int, const void*, size_t, off_t) {
    errno = EIO;
    return -1;
}

TEST_F(HostFiles, AHostCallReplacedByNameFailsWhereTheServicesMakeIt) {
    EXPECT_EQ(host_replace_call("no such call", nullptr), 0);
    EXPECT_EQ(host_real_call("no such call"), nullptr);
    uint16_t handle = 0, done = 0;
    ASSERT_EQ(dos_create_file("SECTOR.TXT", attribute_normal, &handle), dos_ok);
    ASSERT_EQ(host_replace_call("write", reinterpret_cast<HostCall>(pwrite_on_a_bad_sector)), 1);
    ASSERT_EQ(dos_write_file(handle, "held", 4, &done), dos_ok); // held: the host is not asked
    EXPECT_EQ(dos_close_file(handle), dos_write_fault);          // handed over at the close
    ASSERT_EQ(host_replace_call("write", nullptr), 1);
    EXPECT_EQ(get("SECTOR.TXT"), "");
    EXPECT_EQ(write_file("SECTOR.TXT", "fine"), dos_ok);
    EXPECT_EQ(get("SECTOR.TXT"), "fine");
}

// How a program may end with writes held: through its end, or killed by a signal it handles.
enum class Ending { terminate, terminate_signal, quit_signal };

TEST_F(HostFiles, HeldWritesReachTheFileAtEveryWayOut) {
    for (Ending ending : {Ending::terminate, Ending::terminate_signal, Ending::quit_signal}) {
        SCOPED_TRACE(static_cast<int>(ending));
        std::filesystem::remove(path("END.TXT"));
        pid_t pid = fork();
        if (pid == 0) {
            char name[] = "ending";
            char* argv[] = {name, nullptr};
            host_start(1, argv); // the signal handlers of a program
            uint16_t handle = 0, done = 0;
            if (dos_create_file("END.TXT", attribute_normal, &handle) != dos_ok) _exit(100);
            for (int i = 0; i < 1000; ++i)
                if (dos_write_file(handle, "line of text\r\n", 14, &done) != dos_ok) _exit(101);
            if (ending == Ending::terminate) dos_terminate(3);
            raise(ending == Ending::terminate_signal ? SIGTERM : SIGQUIT);
            _exit(102);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (ending == Ending::terminate)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        else
            EXPECT_TRUE(WIFSIGNALED(status));
        std::string expected;
        for (int i = 0; i < 1000; ++i)
            expected += "line of text\r\n";
        EXPECT_EQ(get("END.TXT"), expected);
        EXPECT_LE(blocks_beyond_size(path("END.TXT")), 0);
    }
}

TEST(CriticalHandler, IsRememberedAndTheIgnoringOneDiffers) {
    uint32_t system = dos_get_critical_handler();
    EXPECT_NE(system, dos_ignoring_critical_handler());
    dos_set_critical_handler(dos_ignoring_critical_handler());
    EXPECT_EQ(dos_get_critical_handler(), dos_ignoring_critical_handler());
    dos_set_critical_handler(system);
    EXPECT_EQ(dos_get_critical_handler(), system);
}

} // namespace
