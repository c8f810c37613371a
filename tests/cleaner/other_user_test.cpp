// A second local user works against the root-run cleaner, scheduler and dosbat at the same
// moment, as at boot over directories other users may write: nobody plants files and links where
// the batch files are written, appends to them, renames files of its own over them and swaps a
// directory of the drive with a link out of it, in a loop while the programs run. Nothing of root's
// outside the drive may change, no line of nobody's may run, and a run that refuses says why.
//
// The attacker is a child of this test that has become nobody: it needs no file of the build,
// which may lie under a directory nobody cannot enter. Its rounds run for TRIAL_ATTACK_SECONDS
// (short here; bench/trials runs them long) and stop with the programs' runs.
#include "tests/cleaner/sandbox.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

const char victim_text[] = "root's own bytes";
const char evil_line[] = "DEL V:\\VICTIM.TXT\r\n"; // what nobody would have root run

double attack_seconds() {
    const char* value = getenv("TRIAL_ATTACK_SECONDS");
    double seconds = value ? atof(value) : 0;
    return seconds > 0 ? seconds : 1.5;
}

double now_seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A file of the calling user with these bytes and permissions, made where nothing stands.
void plant(const fs::path& file, const std::string& bytes, mode_t mode) {
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd < 0) return;
    ssize_t ignored = write(fd, bytes.data(), bytes.size());
    (void)ignored;
    fchmod(fd, mode);
    close(fd);
}

// Puts a file of the calling user in the place of an entry by a rename.
void rename_own_over(const fs::path& entry, const std::string& bytes) {
    fs::path own = entry.parent_path() / (".own." + std::to_string(getpid()));
    unlink(own.c_str());
    plant(own, bytes, 0666);
    if (rename(own.c_str(), entry.c_str()) != 0) unlink(own.c_str());
}

// Appends to whatever file the entry is, when the calling user may.
void append_to(const fs::path& entry, const std::string& bytes) {
    int fd = open(entry.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
    if (fd < 0) return;
    ssize_t ignored = write(fd, bytes.data(), bytes.size());
    (void)ignored;
    close(fd);
}

class OtherUser : public Sandbox {
  protected:
    void SetUp() override {
        Sandbox::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "runs only as root, which it needs to act as nobody";
        passwd* nobody = getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no user nobody on this machine";
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        // nobody may reach the drives it attacks, nothing more.
        chmod(dir_.c_str(), 0755);
        fs::create_directories(path("victims"));
        chmod(path("victims").c_str(), 0700);
        write_file(path("victims") / "VICTIM.TXT", victim_text);
        fs::create_directories(path("outside"));
        chmod(path("outside").c_str(), 0700);
        for (int i = 0; i < 200; ++i) {
            write_file(path("outside") / ("F" + std::to_string(i) + ".BAK"), victim_text);
            write_file(path("outside") / "B" / ("F" + std::to_string(i) + ".BAK"), victim_text);
        }
        write_file(path("outside") / "PRECIOUS.TXT", victim_text);
        before_ = snapshot(path("outside"));
        rounds_ = static_cast<std::atomic<long>*>(mmap(nullptr, sizeof(std::atomic<long>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(rounds_, MAP_FAILED);
        new (rounds_) std::atomic<long>(0);
    }

    void TearDown() override {
        stop_attacker();
        if (rounds_ && rounds_ != MAP_FAILED) munmap(rounds_, sizeof(std::atomic<long>));
        Sandbox::TearDown();
    }

    // A directory of the drive that another user may write: sticky (as /var/tmp) or not.
    fs::path shared_drive(char letter, bool sticky) {
        fs::create_directories(drive(letter));
        chmod(drive(letter).c_str(), sticky ? 01777 : 0777);
        return drive(letter);
    }

    // Makes an entry nobody's, as if nobody had made it.
    void give_to_nobody(const fs::path& entry) { lchown(entry.c_str(), uid_, gid_); }

    // Starts the attacker: round runs again and again as nobody until the test stops it.
    void start_attacker(std::function<void()> round) {
        rounds_->store(0);
        attacker_ = fork();
        ASSERT_GE(attacker_, 0);
        if (attacker_ > 0) return;
        pid_t test = getppid();
        if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(3);
        // Never outlives the test: it ends with it (the setting is set after the change of
        // user, which clears it), and by itself after the trial's time in any case.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != test) _exit(0);
        double give_up = now_seconds() + attack_seconds() + 60;
        while (now_seconds() < give_up) {
            round();
            rounds_->fetch_add(1);
        }
        _exit(0);
    }

    void stop_attacker() {
        if (attacker_ <= 0) return;
        kill(attacker_, SIGKILL);
        waitpid(attacker_, nullptr, 0);
        attacker_ = -1;
    }

    // Runs one program run after another while the attacker works, for the trial's time.
    int runs_while_attacked(std::function<void()> run) {
        double end = now_seconds() + attack_seconds();
        int runs = 0;
        do {
            run();
            ++runs;
        } while (now_seconds() < end);
        stop_attacker();
        return runs;
    }

    // Nothing of root's outside the drives changed or went; the figures of the trial.
    void expect_nothing_lost(const char* trial, int runs) {
        TreeSnapshot after = snapshot(path("outside"));
        int lost = 0;
        for (const auto& [name, what] : before_)
            if (!after.count(name) || after.at(name) != what) ++lost;
        if (read_file(path("victims") / "VICTIM.TXT") != victim_text) ++lost;
        EXPECT_EQ(lost, 0) << "root's files outside the drive changed or erased";
        printf("%s: %d runs, %ld attacker rounds, files lost: %d\n", trial, runs, rounds_->load(),
               lost);
    }

    bool screen_shows(const std::string& text) const {
        for (const std::string& line : screen_.lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> victim_drive() const {
        return {"DOSHOST_DRIVE_V=" + path("victims").string()};
    }

    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t attacker_ = -1;
    std::atomic<long>* rounds_ = nullptr;
    TreeSnapshot before_;
};

const char* const not_created = "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!";

// The drive root as /var/tmp is: sticky, everyone may write. nobody owns a directory P of it
// and swaps P\A, which holds files to erase, with a link to a root-only directory once the
// listing is written; plants, appends to and renames over the batch file. The erase run runs
// root's own listing and erases nothing outside the drive.
TEST_F(OtherUser, StickyDriveRootErasesOnlyOnTheDrive) {
    // First the swap alone (the erase run's DEL raced out of the drive), then every attack.
    for (char letter : {'E', 'F'}) {
        bool plants = letter == 'F';
        SCOPED_TRACE(plants ? "swaps and plants" : "swaps only");
        fs::path e = shared_drive(letter, true);
        fs::create_directories(e / "P" / "A" / "B");
        fs::create_symlink(path("outside"), e / "P" / "L");
        for (const fs::path& entry : {e / "P", e / "P" / "A", e / "P" / "A" / "B", e / "P" / "L"})
            give_to_nobody(entry);
        if (plants) {
            plant(e / "CLEANUP.BAT", evil_line, 0666);
            give_to_nobody(e / "CLEANUP.BAT");
        }
        start_attacker([e, plants] {
            // Files to erase in whichever of A and L is the directory now (in A\B, so that the
            // swap of A is not the last part of the way), then the swap.
            for (const char* name : {"A", "L"}) {
                struct stat st;
                if (lstat((e / "P" / name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    for (int i = 0; i < 100; ++i)
                        plant(e / "P" / name / "B" / ("F" + std::to_string(i) + ".BAK"), "nobody's",
                              0666);
            }
            for (int i = 0; i < 1000; ++i)
                renameat2(AT_FDCWD, (e / "P" / "A").c_str(), AT_FDCWD, (e / "P" / "L").c_str(),
                          RENAME_EXCHANGE);
            if (!plants) return;
            append_to(e / "CLEANUP.BAT", evil_line);
            rename_own_over(e / "CLEANUP.BAT", evil_line);
            plant(e / "CLEANUP.BAT", evil_line, 0666);
        });
        write_file(drive('C') / "CLEAN.CTL",
                   std::string("*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK ") + letter +
                       "\r\n*PARM .BAK\r\n");
        int runs = runs_while_attacked([&] {
            ProgramRun run = run_cleaner({"CLEAN.CTL"}, std::string("C") + letter, victim_drive());
            EXPECT_EQ(run.exit_code, 0);
            struct stat st;
            ASSERT_EQ(lstat((e / "CLEANUP.BAT").c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u) << "the batch file is root's own";
            EXPECT_EQ(st.st_mode & 022, 0u) << "and no one else may write it";
            EXPECT_EQ(read_file(e / "CLEANUP.BAT").find("VICTIM"), std::string::npos);
        });
        expect_nothing_lost(
            plants ? "sticky drive root, swaps and plants" : "sticky drive root, swaps only", runs);
    }
}

// A drive root that nobody may write and that is not sticky: nobody can put its own file in the
// batch file's place after DISK wrote it, so the erase run is not run, and the run says so.
// dosbat as root refuses nobody's batch file too.
TEST_F(OtherUser, AnotherUsersWayInStopsTheEraseRun) {
    fs::path d = shared_drive('D', false);
    plant(d / "CLEANUP.BAT", evil_line, 0666);
    give_to_nobody(d / "CLEANUP.BAT");
    start_attacker([d] {
        append_to(d / "CLEANUP.BAT", evil_line);
        rename_own_over(d / "CLEANUP.BAT", evil_line);
    });
    write_file(drive('C') / "CLEAN.CTL",
               "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK D\r\n*PARM .BAK\r\n");
    int runs = runs_while_attacked([&] {
        ProgramRun run = run_cleaner({"CLEAN.CTL"}, "CD", victim_drive());
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_TRUE(screen_shows(not_created)) << "the erase run is refused with its report";
    });
    // Whatever stands there now, nobody's file among them, root's dosbat does not run it.
    rename_own_over(d / "CLEANUP.BAT", evil_line);
    give_to_nobody(d / "CLEANUP.BAT");
    std::vector<std::string> settings = victim_drive();
    settings.push_back("DOSHOST_DRIVE_D=" + d.string());
    ProgramRun run =
        run_program("/bin/sh", {"-c", "\"$0\" 'D:\\CLEANUP.BAT' ERASE 2>&1", DOSBAT}, settings,
                    d.string());
    EXPECT_NE(run.output.find("Batch file not run: another user owns it or may write it - "),
              std::string::npos)
        << run.output;
    expect_nothing_lost("drive root open to others", runs);
}

// The scheduler's three files and the closing COPY in a sticky directory: a hard link planted as
// ROTAPLAN.TMP, nobody's ROTAPLAN.BAT, links put where a file is missing, appends and renames in
// a loop. The files become root's own, the file outside stays, and the jobs that run are those
// of the data file.
TEST_F(OtherUser, SchedulerFilesAreRootsOwnInASharedDirectory) {
    for (bool sticky : {true, false}) {
        SCOPED_TRACE(sticky ? "sticky" : "not sticky");
        fs::path s = shared_drive(sticky ? 'S' : 'T', sticky);
        write_file(s / "ROTAPLAN.DAT", "*PASS\r\nREM the job of the day\r\n");
        ASSERT_EQ(link((path("outside") / "PRECIOUS.TXT").c_str(), (s / "ROTAPLAN.TMP").c_str()),
                  0);
        plant(s / "ROTAPLAN.BAT", evil_line, 0666);
        give_to_nobody(s / "ROTAPLAN.BAT");
        fs::path outside = path("outside");
        start_attacker([s, outside, sticky] {
            append_to(s / "ROTAPLAN.BAT", evil_line);
            rename_own_over(s / "ROTAPLAN.BAT", evil_line);
            symlink((outside / "PRECIOUS.TXT").c_str(), (s / "ROTAPLAN.TMP").c_str());
            // Where others may replace the data file it is theirs to write: that is not tried.
            if (sticky) rename_own_over(s / "ROTAPLAN.DAT", std::string("*PASS\r\n") + evil_line);
        });
        std::vector<std::string> settings = victim_drive();
        settings.push_back("DOSHOST_DRIVE_C=" + s.string());
        settings.push_back(std::string("COMSPEC=") + DOSBAT);
        settings.push_back("DOSHOST_FAST_CLOCK=1");
        settings.push_back("DOSHOST_SOUND=off");
        int runs = runs_while_attacked([&] {
            std::string no_keys;
            ProgramRun run = run_program(ROTAPLAN, {}, settings, s.string(), &no_keys);
            EXPECT_EQ(run.exit_code, 0);
            run_program(DOSBAT, {"ROTAPLAN.BAT"}, settings, s.string(), &no_keys);
        });
        struct stat st;
        ASSERT_EQ(lstat((s / "ROTAPLAN.DAT").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(read_file(s / "ROTAPLAN.DAT").find("VICTIM"), std::string::npos);
        expect_nothing_lost(sticky ? "scheduler, sticky directory" : "scheduler, open directory",
                            runs);
    }
}

// Links and read-only files planted in the batch file's way, once each, in test mode too: the
// file outside the drive keeps its bytes, a read-only file is neither replaced nor run.
struct PlantedCase {
    const char* what;
    const char* output; // the *OPUT value
    void (*plant)(const fs::path& drive, const fs::path& outside);
    bool refused; // the run stops with the not-created report
    bool stays;   // what stands as D:\CLEANUP.BAT keeps its bytes
};

const PlantedCase planted_cases[] = {
    {"directory linked out of the drive", "SUB\\CLEANUP.BAT",
     [](const fs::path& d, const fs::path& out) { fs::create_symlink(out, d / "SUB"); }, true,
     false},
    {"link in the batch file's place", "CLEANUP.BAT",
     [](const fs::path& d, const fs::path& out) {
         fs::create_symlink(out / "PRECIOUS.TXT", d / "CLEANUP.BAT");
     },
     true, true},
    {"hard link to a file outside", "CLEANUP.BAT",
     [](const fs::path& d, const fs::path& out) {
         fs::create_hard_link(out / "PRECIOUS.TXT", d / "CLEANUP.BAT");
     },
     false, false},
    {"read-only batch file", "CLEANUP.BAT",
     [](const fs::path& d, const fs::path&) {
         write_file(d / "CLEANUP.BAT", evil_line);
         chmod((d / "CLEANUP.BAT").c_str(), 0444);
     },
     true, true},
};

class PlantedInTheWay : public Sandbox {};

TEST_F(PlantedInTheWay, NothingOutsideIsWrittenAndNoReadOnlyFileRuns) {
    for (const PlantedCase& c : planted_cases) {
        for (bool test_mode : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (test_mode ? ", test mode" : ""));
            fs::remove_all(drive('D'));
            fs::remove_all(path("outside"));
            fs::remove_all(path("victims"));
            fs::create_directories(drive('D'));
            write_file(path("victims") / "VICTIM.TXT", victim_text);
            write_file(path("outside") / "PRECIOUS.TXT", victim_text);
            write_file(drive('D') / "OLD.BAK", "old");
            c.plant(drive('D'), path("outside"));
            TreeSnapshot before = snapshot(path("outside"));
            std::string planted = read_file(drive('D') / "CLEANUP.BAT");
            write_file(drive('C') / "CLEAN.CTL", std::string("*IPUT U:\\DISK\r\n*OPUT ") +
                                                     c.output + "\r\n*DISK D\r\n*PARM .BAK\r\n" +
                                                     (test_mode ? "*TEST\r\n" : ""));
            ProgramRun run =
                run_cleaner({"CLEAN.CTL"}, "CD", {"DOSHOST_DRIVE_V=" + path("victims").string()});
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_EQ(snapshot(path("outside")), before) << "a file outside the drive changed";
            EXPECT_EQ(read_file(path("victims") / "VICTIM.TXT"), victim_text);
            bool report = false;
            for (const std::string& line : screen_.lines)
                report = report || line.find(not_created) != std::string::npos;
            if (!test_mode) {
                EXPECT_EQ(report, c.refused);
                EXPECT_EQ(fs::exists(drive('D') / "OLD.BAK"), c.refused) << "erased when run";
            }
            if (c.stays) {
                EXPECT_EQ(read_file(drive('D') / "CLEANUP.BAT"), planted);
            }
        }
    }
}

} // namespace
