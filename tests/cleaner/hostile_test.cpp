// Trees that try to make the cleaner erase what it was not asked to: links out of the drive and
// within it, other file systems, names that a batch line could turn into something else, deep
// trees, a directory named like the files, and a directory swapped for a link after the listing.
// Exactly the matching regular files go; everything else stays byte for byte.
#include "tests/cleaner/sandbox.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char bak_control[] = "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n*PARM .BAK\r\n";

class Hostile : public Sandbox {
  protected:
    // Puts a file into drive C and notes whether the cleaner is to erase it.
    void file(const std::string& name, bool erased) {
        write_file(drive('C') / name, "bytes of " + name);
        if (erased) expected_.push_back("drive_C/" + name);
    }

    void link(const fs::path& target, const std::string& name) {
        fs::create_symlink(target, drive('C') / name);
    }

    std::vector<std::string> erased(const TreeSnapshot& before, const TreeSnapshot& after) {
        std::vector<std::string> names;
        for (const auto& [name, what] : before) {
            if (!after.count(name)) {
                names.push_back(name);
            } else {
                EXPECT_EQ(after.at(name), what) << name << " changed";
            }
        }
        return names;
    }

    // The erase lines of the batch file in C:\.
    int erase_lines() {
        std::string batch = read_file(drive('C') / "CLEANUP.BAT");
        int count = 0;
        for (size_t at = batch.find(" DEL "); at != std::string::npos;
             at = batch.find(" DEL ", at + 1))
            ++count;
        return count;
    }

    std::vector<std::string> expected_;
};

TEST_F(Hostile, OnlyTheMatchingRegularFilesGo) {
    fs::path outside = path("outside");
    write_file(outside / "victim.bak", "outside victim");
    write_file(outside / "dir" / "v2.bak", "outside v2");
    link(outside / "dir", "link_out_dir");
    link(outside / "victim.bak", "link_out.bak");
    file("inside/real.bak", true);
    file("inside/keep.txt", false);
    link(drive('C') / "inside", "link_in_dir");
    link("inside/keep.txt", "link_in.bak");
    link("nowhere", "dangling.bak");
    // Names a line carries, quoted where they hold blanks.
    for (const char* name :
         {"with blank.bak", "sub dir/x.bak", "it's.bak", "amp&.bak", "caret^.bak", "bang!.bak",
          "café.bak", "Ünï/ß.BAK", "MiXeD.BaK", "x.txt.bak", "twin.bak", "TWIN.BAK", ".hidden.bak",
          "a~66.bak", "(paren) {brace} $@#.bak"})
        file(name, true);
    // Names no line can carry safely: percent signs, quotes, control characters, redirection,
    // wildcards, separators, backslashes and device names.
    for (const char* name :
         {"50%off.bak",        "%PATH%.bak",     "quo\"te.bak", "new\nline.bak", "tab\there.bak",
          "cr\rhere.bak",      "semi;colon.bak", "comma,.bak",  "eq=.bak",       "back\\slash.bak",
          "pipe|.bak",         "lt<.bak",        "gt>.bak",     "star*.bak",     "q?.bak",
          "plus+.bak",         "nul.bak",        "CON.bak",     "lpt1.x.bak",    "%PATH%/inner.bak",
          "new\ndir/inner.bak"})
        file(name, false);
    // The back\slash.bak above must not reach this one, which is read-only and so stays.
    file("back/slash.bak", false);
    chmod((drive('C') / "back" / "slash.bak").c_str(), 0444);
    file("ro.bak", false);
    chmod((drive('C') / "ro.bak").c_str(), 0444);
    // A directory named like the files is searched, never erased.
    file("X.BAK/inner.bak", true);
    file("X.BAK/keep.txt", false);
    // Files of other extensions, and names without one.
    for (const char* name : {"keep.tmp", "bak", "noext", "x.bak.txt", "x.bakk"})
        file(name, false);
    ASSERT_EQ(mkfifo((drive('C') / "pipe.bak").c_str(), 0644), 0);
    // A deep tree: a file on every level; those within the 79 characters of a DOS path are
    // erased.
    std::string deep = "deep";
    for (int level = 1; level <= 60; ++level) {
        deep += "/d";
        std::string name = deep + "/f.bak";
        file(name, std::string("C:\\").size() + name.size() <= 79);
    }
    write_file(drive('C') / "C.CTL", bak_control);
    TreeSnapshot before = snapshot(dir_);
    ProgramRun run = run_cleaner({"C.CTL"}, "C");
    EXPECT_EQ(run.exit_code, 0);
    TreeSnapshot after = snapshot(dir_);
    after.erase("screen.txt");
    after.erase("drive_C/CLEANUP.BAT");
    std::vector<std::string> gone = erased(before, after);
    std::sort(expected_.begin(), expected_.end());
    EXPECT_EQ(gone, expected_);
    EXPECT_EQ(erase_lines(), static_cast<int>(expected_.size()));
    std::string batch = read_file(drive('C') / "CLEANUP.BAT");
    for (const char* line : {"REM LEFT OUT, A NAME A BATCH LINE CANNOT CARRY: C:\\50?OFF.BAK\r\n",
                             "REM NOT SEARCHED, A NAME A BATCH LINE CANNOT CARRY: C:\\?PATH?\r\n",
                             "REM LEFT OUT, READ-ONLY, HIDDEN OR SYSTEM: C:\\RO.BAK\r\n",
                             "REM NOT FOLLOWED, A LINK: C:\\LINK_OUT_DIR\r\n",
                             "IF \"%1\"==\"ERASE\" DEL \"C:\\sub dir\\x.bak\"\r\n"})
        EXPECT_NE(batch.find(line), std::string::npos) << line;
}

TEST_F(Hostile, NamesLeftOutAreNamedOnStandardError) {
    file("50%off.bak", false);
    file("new\nline.bak", false);
    std::vector<std::string> settings = {"DOSHOST_DRIVE_C=" + drive('C').string()};
    // Standard error alone: the disk program is the shell's first word ($0).
    std::string disk = std::string(DISK_DIRECTORY) + "/disk";
    ProgramRun run = run_program("/bin/sh", {"-c", "\"$0\" /T/B '*.BAK' 2>&1 >/dev/null", disk},
                                 settings, drive('C').string());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.output.find("A NAME A BATCH LINE CANNOT CARRY: C:\\50%off.bak"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("C:\\new?line.bak"), std::string::npos) << run.output;
}

TEST_F(Hostile, BindMountInsideTheDriveIsNotSearched) {
    write_file(path("outside") / "b.bak", "outside b");
    fs::create_directories(drive('C') / "mnt");
    std::string mount = "mount --bind '" + path("outside").string() + "' '" +
                        (drive('C') / "mnt").string() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0)
        GTEST_SKIP() << "this machine does not allow a bind mount (needs CAP_SYS_ADMIN)";
    file("here.bak", true);
    write_file(drive('C') / "C.CTL", bak_control);
    ProgramRun run = run_cleaner({"C.CTL"}, "C");
    std::string batch = read_file(drive('C') / "CLEANUP.BAT");
    std::system(("umount '" + (drive('C') / "mnt").string() + "'").c_str());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(read_file(path("outside") / "b.bak"), "outside b");
    EXPECT_FALSE(fs::exists(drive('C') / "here.bak"));
    EXPECT_NE(batch.find("REM NOT SEARCHED, ANOTHER FILE SYSTEM: C:\\MNT\r\n"), std::string::npos)
        << batch;
}

TEST_F(Hostile, DirectorySwappedForLinkAfterTheListing) {
    file("sw/a.bak", false);
    file("sw/keep.txt", false);
    write_file(path("outside") / "a.bak", "outside a");
    write_file(drive('C') / "C.CTL", std::string(bak_control) + "*TEST\r\n");
    ASSERT_EQ(run_cleaner({"C.CTL"}, "C").exit_code, 0);
    ASSERT_NE(read_file(drive('C') / "CLEANUP.BAT").find("DEL C:\\sw\\a.bak"), std::string::npos);
    fs::rename(drive('C') / "sw", drive('C') / "sw.old");
    fs::create_symlink(path("outside"), drive('C') / "sw");
    TreeSnapshot before = snapshot(dir_);
    run_shell("C:\\CLEANUP ERASE", "C");
    EXPECT_EQ(snapshot(dir_), before);
    EXPECT_EQ(read_file(path("outside") / "a.bak"), "outside a");
}

// A listed file that a directory has replaced, or that is gone while a directory of the same
// name in other letters stands: the erase line empties no directory, even when someone answers
// "Y" at once, and asks nothing that would wait for an answer behind NUL.
TEST_F(Hostile, FileSwappedForDirectoryAfterTheListing) {
    file("sw.bak", false);
    file("lower/x.bak", false);
    fs::create_directories(drive('C') / "lower" / "X.BAK");
    file("lower/X.BAK/keep.txt", false);
    write_file(drive('C') / "C.CTL", std::string(bak_control) + "*TEST\r\n");
    ASSERT_EQ(run_cleaner({"C.CTL"}, "C").exit_code, 0);
    std::string batch = read_file(drive('C') / "CLEANUP.BAT");
    ASSERT_NE(batch.find("DEL C:\\sw.bak\r\n"), std::string::npos) << batch;
    ASSERT_NE(batch.find("DEL C:\\lower\\x.bak\r\n"), std::string::npos) << batch;
    fs::remove(drive('C') / "sw.bak");
    file("sw.bak/inside.txt", false);
    fs::remove(drive('C') / "lower" / "x.bak");
    TreeSnapshot before = snapshot(dir_);
    ProgramRun run = run_shell("C:\\CLEANUP.BAT ERASE >NUL", "C", "y\ny\ny\n");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(snapshot(dir_), before);
}

// A link planted under the batch file's name, to a file outside the drive or inside it: the
// redirection refuses to write through it, so both keep their bytes, and nothing is erased.
TEST_F(Hostile, LinkNamedLikeTheBatchFile) {
    for (const std::string target : {"outside", "inside"}) {
        SCOPED_TRACE(target);
        fs::remove_all(drive('C'));
        fs::path victim = target == "outside" ? path("outside.txt") : drive('C') / "keep.txt";
        write_file(victim, "precious");
        file("old.bak", false);
        link(victim, "CLEANUP.BAT");
        write_file(drive('C') / "C.CTL", bak_control);
        TreeSnapshot before = snapshot(dir_);
        before.erase("screen.txt");
        EXPECT_EQ(run_cleaner({"C.CTL"}, "C").exit_code, 0);
        TreeSnapshot after = snapshot(dir_);
        after.erase("screen.txt");
        EXPECT_EQ(after, before);
        EXPECT_EQ(screen_.row(10), "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
    }
}

} // namespace
