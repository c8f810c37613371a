// The cleaning pass end to end on the host: DISK writes a batch file into the root of every
// drive, dosbat runs it with ERASE, and exactly the files asked for are gone.
#include "tests/cleaner/sandbox.h"

#include <cstdlib>

namespace {

const char example_control[] = "*IPUT U:\\DISK\r\n"
                               "*OPUT CLEANUP.BAT\r\n"
                               "*DISK C\r\n"
                               "*DISK D\r\n"
                               "*PARM .BAK\r\n"
                               "*PARM .TMP\r\n"
                               "*END\r\n";

class Cleaning : public Sandbox {
  protected:
    // Two drives with files to go and files to stay.
    void make_example_trees() {
        fs::create_directories(drive('D'));
        write_file(drive('C') / "OLD.BAK", "c old");
        write_file(drive('C') / "WORK" / "NOTES.TMP", "c notes");
        write_file(drive('C') / "WORK" / "NOTES.TXT", "c keep");
        write_file(drive('D') / "DATA" / "LIST.BAK", "d list");
        write_file(drive('D') / "DATA" / "LIST.DAT", "d keep");
        write_file(drive('D') / "SCRATCH.TMP", "d scratch");
    }

    // The paths (relative to the sandbox) of a snapshot's entries that are gone from a later one.
    static std::vector<std::string> gone(const TreeSnapshot& before, const TreeSnapshot& after) {
        std::vector<std::string> names;
        for (const auto& [name, what] : before)
            if (!after.count(name)) names.push_back(name);
        return names;
    }
};

TEST_F(Cleaning, ExampleErasesBothDrives) {
    make_example_trees();
    write_file(drive('C') / "EX.CTL", example_control);
    TreeSnapshot before = snapshot(dir_);
    ProgramRun run = run_cleaner({"EX.CTL"});
    EXPECT_EQ(run.exit_code, 0);
    TreeSnapshot after = snapshot(dir_);
    EXPECT_EQ(gone(before, after),
              (std::vector<std::string>{"drive_C/OLD.BAK", "drive_C/WORK/NOTES.TMP",
                                        "drive_D/DATA/LIST.BAK", "drive_D/SCRATCH.TMP"}));
    // Everything else is as it was; each root keeps its batch file.
    for (const auto& [name, what] : after) {
        if (name == "screen.txt" || name == "drive_C/CLEANUP.BAT" || name == "drive_D/CLEANUP.BAT")
            continue;
        EXPECT_EQ(what, before[name]) << name;
    }
    std::string c_batch = read_file(drive('C') / "CLEANUP.BAT");
    EXPECT_EQ(c_batch, "@ECHO OFF\r\nREM DISK /T /B *.BAK ON C:\r\n"
                       "IF \"%1\"==\"ERASE\" DEL C:\\OLD.BAK\r\n"
                       "@ECHO OFF\r\nREM DISK /T /B *.TMP ON C:\r\n"
                       "IF \"%1\"==\"ERASE\" DEL C:\\WORK\\NOTES.TMP\r\n");
    EXPECT_NE(read_file(drive('D') / "CLEANUP.BAT").find("DEL D:\\DATA\\LIST.BAK\r\n"),
              std::string::npos);
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(screen_.row(r), banner_rows[r - 4]) << "row " << r;
    EXPECT_EQ(screen_.row(10), "");
}

// Unattended, the log says of every drive how many files its erase run removed; a test run erases
// nothing and says so in its banner only.
TEST_F(Cleaning, LogCountsTheFilesEachDriveLost) {
    make_example_trees();
    write_file(drive('D') / "DATA" / "MORE.bak", "d more");
    write_file(drive('C') / "EX.CTL", example_control);
    std::string log;
    ProgramRun run = run_cleaner({"EX.CTL"}, "CD", {}, &log);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_FALSE(fs::exists(drive('D') / "DATA" / "MORE.bak"));
    EXPECT_NE(log.find("\nC: 2 FILES ERASED\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nD: 3 FILES ERASED\n"), std::string::npos) << log;
    EXPECT_LT(log.find("C: 2 FILES"), log.find("D: 3 FILES")) << log;
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(screen_.row(r), banner_rows[r - 4]) << "row " << r;
    EXPECT_EQ(screen_.row(10), "");

    // One file left of the extensions, and a drive with none.
    write_file(drive('C') / "LAST.TMP", "c last");
    run = run_cleaner({"EX.CTL"}, "CD", {}, &log);
    EXPECT_NE(log.find("\nC: 1 FILE ERASED\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nD: 0 FILES ERASED\n"), std::string::npos) << log;

    write_file(drive('C') / "OLD.BAK", "c old");
    write_file(drive('C') / "EX.CTL", std::string(example_control) + "*TEST\r\n");
    run = run_cleaner({"EX.CTL"}, "CD", {}, &log);
    EXPECT_TRUE(fs::exists(drive('C') / "OLD.BAK"));
    EXPECT_EQ(log.find("ERASED"), std::string::npos) << log;
    EXPECT_NE(log.find("NO FILESDELETED: TESTMODE!!!!"), std::string::npos) << log;
}

TEST_F(Cleaning, TestModeWritesBatchFilesAndErasesNothing) {
    make_example_trees();
    write_file(drive('C') / "EX.CTL", std::string(example_control) + "*TEST\r\n");
    TreeSnapshot before = snapshot(dir_);
    ProgramRun run = run_cleaner({"EX.CTL"});
    EXPECT_EQ(run.exit_code, 0);
    TreeSnapshot after = snapshot(dir_);
    after.erase("screen.txt");
    EXPECT_TRUE(after.count("drive_C/CLEANUP.BAT"));
    EXPECT_TRUE(after.count("drive_D/CLEANUP.BAT"));
    after.erase("drive_C/CLEANUP.BAT");
    after.erase("drive_D/CLEANUP.BAT");
    EXPECT_EQ(after, before);
    EXPECT_NE(read_file(drive('D') / "CLEANUP.BAT").find("DEL D:\\SCRATCH.TMP\r\n"),
              std::string::npos);
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(screen_.row(r), testmode_rows[r - 4]) << "row " << r;
    // What a test run's batch file would erase, it erases when run with ERASE, and not without.
    run_shell("D:\\CLEANUP");
    EXPECT_TRUE(fs::exists(drive('D') / "SCRATCH.TMP"));
    run_shell("D:\\CLEANUP ERASE");
    EXPECT_FALSE(fs::exists(drive('D') / "SCRATCH.TMP"));
    EXPECT_FALSE(fs::exists(drive('D') / "DATA" / "LIST.BAK"));
    EXPECT_TRUE(fs::exists(drive('D') / "DATA" / "LIST.DAT"));
}

// A batch file erasing every .BAT file does not erase itself from under its own run, so the
// lines after its own (here the .DOC files) still run.
TEST_F(Cleaning, EraseRunFinishesWhenBatchFilesAreErased) {
    fs::create_directories(drive('D'));
    write_file(drive('D') / "A.BAT", "a");
    write_file(drive('D') / "KEEP" / "b.bat", "b");
    write_file(drive('D') / "KEEP" / "K.DOC", "k");
    write_file(drive('D') / "Z.DOC", "z");
    write_file(drive('C') / "B.CTL", "*IPUT U:\\DISK\r\n*OPUT SWEEP.BAT\r\n*DISK D\r\n"
                                     "*PARM .BAT\r\n*PARM .DOC\r\n");
    ProgramRun run = run_cleaner({"B.CTL"});
    EXPECT_EQ(run.exit_code, 0);
    TreeSnapshot after = snapshot(drive('D'));
    EXPECT_EQ(after.size(), 2u); // KEEP and SWEEP.BAT
    EXPECT_TRUE(after.count("SWEEP.BAT"));
    EXPECT_TRUE(after.count("KEEP"));
}

// The erase command runs only a batch file that this run's DISK commands wrote.
struct OldBatchCase {
    const char* name;
    std::string control;
    std::string old_batch; // name of a batch file left in C:\ by an earlier run
    bool locked = false;   // the old file cannot be replaced (read-only; immutable for root)
    bool program = false;  // the old file is a host program (a script) that erases the victim
};

const std::string long_input = "U:" + [] {
    std::string dots;
    for (int i = 0; i < 30; ++i)
        dots += "\\.";
    return dots;
}() + "\\DISK";

const OldBatchCase old_batch_cases[] = {
    {"NoExtension", "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n", "CLEANUP.BAT"},
    {"DiskLineWouldBeCut",
     "*IPUT " + long_input + "\r\n*OPUT LONG_NAME_OF_A_BATCH_FILE_0123456789.BAT\r\n*DISK C\r\n" +
         "*PARM .BAK\r\n",
     "LONG_NAME_OF_A_BATCH_FILE_0123456789.BAT"},
    {"DriveWrittenWithColon", "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C:\r\n*PARM .BAK\r\n",
     "CLEANUP.BAT"},
    {"DriveNotALetter", "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK @\r\n*PARM .BAK\r\n",
     "CLEANUP.BAT"},
    {"OutputInADirectoryThatIsNotThere",
     "*IPUT U:\\DISK\r\n*OPUT NOSUB\\X.BAT\r\n*DISK C\r\n*PARM .BAK\r\n", "X.BAT"},
    {"OutputWithADriveOfItsOwn",
     "*IPUT U:\\DISK\r\n*OPUT C:\\CLEANUP.BAT\r\n*DISK C\r\n*PARM .BAK\r\n", "CLEANUP.BAT"},
    {"OutputWithoutExtensionFindsAnother",
     "*IPUT U:\\DISK\r\n*OPUT CLEANUP\r\n*DISK C\r\n*PARM .BAK\r\n", "CLEANUP.BAT"},
    {"OutputNamedAsAProgram", "*IPUT U:\\DISK\r\n*OPUT CLEANUP.COM\r\n*DISK C\r\n*PARM .BAK\r\n",
     "CLEANUP.COM"},
    {"OldBatchFileCannotBeReplaced",
     "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n*PARM .BAK\r\n", "CLEANUP.BAT", true},
    {"OutputWithABlankStartsAnother",
     "*IPUT U:\\DISK\r\n*OPUT MY CLEAN.BAT\r\n*DISK C\r\n*PARM .BAK\r\n", "MY.BAT"},
    // The runner tries the name as written (without its extension), .COM and .EXE before .BAT.
    {"ProgramOfTheSameNameWouldRunInstead",
     "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n*PARM .BAK\r\n", "CLEANUP", false, true},
    {"ComFileOfTheSameNameWouldRunInstead",
     "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n*PARM .BAK\r\n", "CLEANUP.COM", false,
     true},
};

void PrintTo(const OldBatchCase& c, std::ostream* os) {
    *os << c.name;
}

class OldBatchFile : public Cleaning, public ::testing::WithParamInterface<OldBatchCase> {};

TEST_P(OldBatchFile, IsNeverRun) {
    const OldBatchCase& c = GetParam();
    write_file(drive('C') / "C.CTL", c.control);
    write_file(drive('C') / c.old_batch, "IF \"%1\"==\"ERASE\" DEL C:\\VICTIM.TXT\r\n");
    if (c.program) {
        write_file(drive('C') / c.old_batch, "#!/bin/sh\nrm -f VICTIM.TXT\n");
        chmod((drive('C') / c.old_batch).c_str(), 0755);
    }
    write_file(drive('C') / "VICTIM.TXT", "still here");
    write_file(drive('C') / "OLD.BAK", "old");
    std::string old_path = (drive('C') / c.old_batch).string();
    if (c.locked && geteuid() != 0) chmod(old_path.c_str(), 0444);
    if (c.locked && geteuid() == 0 && std::system(("chattr +i '" + old_path + "'").c_str()) != 0)
        GTEST_SKIP() << "root writes a read-only file, and chattr +i is not to be had here";
    ProgramRun run = run_cleaner({"C.CTL"});
    if (c.locked && geteuid() == 0) std::system(("chattr -i '" + old_path + "'").c_str());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(read_file(drive('C') / "VICTIM.TXT"), "still here");
    EXPECT_TRUE(fs::exists(drive('C') / "OLD.BAK"));
    EXPECT_EQ(screen_.row(10), "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
    EXPECT_EQ(screen_.attribute(10, 1), "04");
}

INSTANTIATE_TEST_SUITE_P(Cleaner, OldBatchFile, ::testing::ValuesIn(old_batch_cases),
                         [](const ::testing::TestParamInfo<OldBatchCase>& info) {
                             return std::string(info.param.name);
                         });

// A drive or an output path still holding a "%" or "~" after its reading, or an output path
// ending in a colon or naming a device, would have the runner (which expands DISK's line once more
// and drops a colon at the end of a target) send the list into some other file of the drive (C or D
// in its root, CLEANUP): the cleaner stops before DISK runs, in a test run too, and no file
// changes.
struct ExpandedAgainCase {
    const char* name;
    const char* control;
};

const ExpandedAgainCase expanded_again_cases[] = {
    // A "%" at the end of a value is left by its reading; the runner's expansion of the line
    // then takes ":\" and what follows with it.
    {"DriveWithPercentAndEmptyOutput", "*IPUT U:\\DISK\r\n*OPUT\r\n*DISK C%\r\n*PARM .BAK\r\n"},
    {"DriveWithPercentInATestRun",
     "*IPUT U:\\DISK\r\n*OPUT\r\n*DISK D%\r\n*PARM .BAK\r\n*TEST\r\n"},
    {"DriveWithPercentAndABatchFile",
     "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C%\r\n*PARM .BAK\r\n*TEST\r\n"},
    {"DriveWithPercentBeforeALoneReturn",
     "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*PARM .BAK\r\n*DISK C%\r*TEST\r\n"},
    // The runner drops a colon at the end of the target, so the list would go into CLEANUP.
    // A device's name, in any directory and with any extension, is the device.
    {"OutputNamingADevice", "*IPUT U:\\DISK\r\n*OPUT NUL\r\n*DISK C\r\n*PARM .BAK\r\n*TEST\r\n"},
    {"OutputNamingADeviceWithBatExtension",
     "*IPUT U:\\DISK\r\n*OPUT nul.BAT\r\n*DISK C\r\n*PARM .BAK\r\n*TEST\r\n"},
    {"OutputEndingInAColon",
     "*IPUT U:\\DISK\r\n*OPUT CLEANUP:\r\n*DISK C\r\n*PARM .BAK\r\n*TEST\r\n"},
};

void PrintTo(const ExpandedAgainCase& c, std::ostream* os) {
    *os << c.name;
}

class ExpandedAgain : public Cleaning, public ::testing::WithParamInterface<ExpandedAgainCase> {};

TEST_P(ExpandedAgain, StopsBeforeDiskRuns) {
    fs::create_directories(drive('D'));
    write_file(drive('C') / "C.CTL", GetParam().control);
    write_file(drive('C') / "OLD.BAK", "old");
    write_file(drive('C') / "C", "a file named as the drive");
    write_file(drive('D') / "D", "a file named as the drive");
    TreeSnapshot before = snapshot(dir_);
    ProgramRun run = run_cleaner({"C.CTL"});
    EXPECT_EQ(run.exit_code, 0);
    TreeSnapshot after = snapshot(dir_);
    after.erase("screen.txt");
    before.erase("screen.txt");
    EXPECT_EQ(after, before);
    EXPECT_EQ(screen_.row(10), "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
}

INSTANTIATE_TEST_SUITE_P(Cleaner, ExpandedAgain, ::testing::ValuesIn(expanded_again_cases),
                         [](const ::testing::TestParamInfo<ExpandedAgainCase>& info) {
                             return std::string(info.param.name);
                         });

// "*IPUT" written with the program's extension: the runner drops it up to the next blank, so
// the cleaner puts a blank before the switches and DISK still gets "/T/B" and its pattern.
TEST_F(Cleaning, InputWithItsExtensionKeepsDisksSwitches) {
    for (const char* input : {"U:\\DISK.COM", "U:\\DISK.EXE", "U:\\.\\DISK.X", "U:\\DISK.:"}) {
        SCOPED_TRACE(input);
        write_file(drive('C') / "OLD.BAK", "old");
        write_file(drive('C') / "C.CTL", std::string("*IPUT ") + input +
                                             "\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n*PARM .BAK\r\n");
        ProgramRun run = run_cleaner({"C.CTL"});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_FALSE(fs::exists(drive('C') / "OLD.BAK"));
        EXPECT_EQ(
            read_file(drive('C') / "CLEANUP.BAT"),
            "@ECHO OFF\r\nREM DISK /T /B *.BAK ON C:\r\nIF \"%1\"==\"ERASE\" DEL C:\\OLD.BAK\r\n");
    }
}

// Patterns DISK does not take (wildcards, no dot, no extension) list nothing: the batch file says
// so and its erase run erases nothing.
TEST_F(Cleaning, PatternsDiskRefusesEraseNothing) {
    for (const char* extension : {".*", "BAK", ".B?K", ".", ".BAK.OLD"}) {
        SCOPED_TRACE(extension);
        fs::remove(drive('C') / "CLEANUP.BAT");
        write_file(drive('C') / "OLD.BAK", "old");
        write_file(drive('C') / "OLD.BAK.OLD", "old old");
        write_file(drive('C') / "C.CTL", std::string("*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n"
                                                     "*DISK C\r\n*PARM ") +
                                             extension + "\r\n");
        TreeSnapshot before = snapshot(drive('C'));
        ProgramRun run = run_cleaner({"C.CTL"});
        EXPECT_EQ(run.exit_code, 0);
        TreeSnapshot after = snapshot(drive('C'));
        EXPECT_EQ(after.erase("CLEANUP.BAT"), 1u);
        EXPECT_EQ(after, before);
        EXPECT_EQ(read_file(drive('C') / "CLEANUP.BAT"),
                  "REM DISK LISTED NOTHING: USAGE DISK /T /B *.EXT\r\n");
    }
}

TEST_F(Cleaning, NoDriveNothingRunsAndTestRunShowsItsBanner) {
    write_file(drive('C') / "C.CTL", "*IPUT U:\\NODISK\r\n*PARM .BAK\r\n*TEST\r\n");
    write_file(drive('C') / "OLD.BAK", "old");
    TreeSnapshot before = snapshot(drive('C'));
    ProgramRun run = run_cleaner({"C.CTL"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(snapshot(drive('C')), before);
    EXPECT_EQ(screen_.row(7), testmode_rows[3]);
}

} // namespace
