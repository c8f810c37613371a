// The command runner inside one process: what the case table of the two-target run cannot set up
// (a second drive, the screen as the output path, failing redirections), and the host's
// load-and-execute service underneath it.
#include "platform/host/host.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "screen_replay.h"
#include "services/screen/screen.h"
#include "services/system/command.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

class CommandRunner : public ScratchDirectory {
  protected:
    void TearDown() override {
        use_screen_output();
        const char* none[] = {nullptr};
        host_set_environment(none);
        ScratchDirectory::TearDown();
    }

    void environment(std::vector<std::string> entries) {
        entries_ = std::move(entries);
        pointers_.clear();
        for (const std::string& e : entries_)
            pointers_.push_back(e.c_str());
        pointers_.push_back(nullptr);
        host_set_environment(pointers_.data());
    }

    // Drive C is the scratch directory with HERE current, D its folder D; D is the current drive.
    void two_drives() {
        std::filesystem::create_directories(dir_ / "HERE");
        std::filesystem::create_directories(dir_ / "D");
        setenv("DOSHOST_DRIVE_C", dir_.c_str(), 1);
        setenv("DOSHOST_DRIVE_D", (dir_ / "D").c_str(), 1);
        std::filesystem::current_path(dir_ / "HERE");
        host_reset_drives();
        dos_select_drive(3);
    }

    std::string script(const std::string& name, const std::string& body) {
        put(name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(path(name), std::filesystem::perms::owner_all);
        return path(name);
    }

    std::vector<std::string> entries_;
    std::vector<const char*> pointers_;
};

// The descriptors open below 256, where DOS handles live (the host keeps the files it created
// last above them, to know them again by their inode).
int open_descriptors() {
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && atoi(e->d_name) < 256) ++count;
        closedir(d);
    }
    return count;
}

// "C:." is the current directory of drive C even while another drive is current; a name with a
// drive is looked for in that drive's current directory.
TEST_F(CommandRunner, DriveFormsUseThatDrivesCurrentDirectory) {
    two_drives();
    put("HERE/PROG.COM", "program");
    environment({"PATH=C:.", "COMSPEC=C:\\SHELL.COM"});
    EXPECT_EQ(command_found("PROG"), 1);
    environment({"PATH=C:\\", "COMSPEC=C:\\SHELL.COM"});
    EXPECT_EQ(command_found("PROG"), 0);
    EXPECT_EQ(command_found("C:PROG a"), 1);
    EXPECT_EQ(command_found("D:PROG"), 0);
    environment({"PATH=D:.;C:HERE", "COMSPEC=C:\\SHELL.COM"});
    EXPECT_EQ(command_found("PROG"), 0) << "C:HERE lies below the current directory of C";
    environment({"PATH=D:.;C:\\HERE\\..", "COMSPEC=C:\\SHELL.COM"});
    EXPECT_EQ(command_found("PROG"), 0) << "the parent of HERE is C:\\";
    environment({"PATH=C:\\HERE\\SUB\\..", "COMSPEC=C:\\SHELL.COM"});
    EXPECT_EQ(command_found("PROG"), 1);
}

// On the screen the not-runnable message stays on the screen; the target file is made all the
// same, and stays empty.
TEST_F(CommandRunner, NotRunnableMessageOnTheScreenLeavesTheFileEmpty) {
    prepare_screen(0);
    environment({"PATH=C:\\"});
    run_command("MISSING a > OUT.TXT", launch_execute);
    EXPECT_TRUE(exists("OUT.TXT"));
    EXPECT_EQ(get("OUT.TXT"), "");
    EXPECT_EQ(screen_text(1, 1, 24), "Unable to run MISSING a ");
}

// A second redirection ends the first, so that end_redirect always goes back to the standard
// output from before, and no handle is left open.
TEST_F(CommandRunner, SecondRedirectionEndsTheFirst) {
    use_dos_output();
    int before = open_descriptors();
    std::string shown;
    {
        StdoutCapture output;
        redirect_output("A.TXT", 0);
        print_plain("a");
        redirect_output("B.TXT:", 0);
        print_plain("b");
        end_redirect();
        print_plain("c");
        end_redirect(); // nothing to end: nothing happens
        print_plain("d");
        shown = output.text();
    }
    EXPECT_EQ(shown, "cd");
    EXPECT_EQ(get("A.TXT"), "a");
    EXPECT_EQ(get("B.TXT"), "b");
    EXPECT_EQ(open_descriptors(), before);
}

// A redirection that cannot be made says so on the output as it was, and leaves it as it was.
TEST_F(CommandRunner, FailedRedirectionsSaySoAndChangeNothing) {
    use_dos_output();
    put("OLD.TXT", "old\r\n");
    StdoutCapture output;
    host_fail_next_create(dos_access_denied);
    redirect_output("NEW.TXT", 0);
    print_plain("1");
    end_redirect();
    host_fail_next_open(dos_access_denied);
    redirect_output("OLD.TXT", 1);
    print_plain("2");
    end_redirect();
    // Every handle but the one the file takes is in use: the duplicate of handle 1 cannot be had.
    int lowest = dup(0);
    close(lowest);
    struct rlimit saved;
    getrlimit(RLIMIT_NOFILE, &saved);
    struct rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest + 1);
    setrlimit(RLIMIT_NOFILE, &tight);
    redirect_output("DUP.TXT", 0);
    setrlimit(RLIMIT_NOFILE, &saved);
    print_plain("3");
    end_redirect();
    EXPECT_EQ(output.text(), "Unable to redirect.\r\n1Unable to redirect.\r\n2"
                             "Unable to redirect: Dup failed.\r\n3");
    EXPECT_FALSE(exists("NEW.TXT"));
    EXPECT_EQ(get("OLD.TXT"), "old\r\n");
}

// The host's load-and-execute: the exit code is kept, the child sees our drives and our current
// drive, the exact tail, and its arguments split at blanks.
TEST_F(CommandRunner, HostExecuteHandsOnDrivesTailAndExitCode) {
    two_drives();
    dos_select_drive(2);
    script("HERE/SHOW", "printf '%s|%s|%s|%s|%s' \"$DOSHOST_DRIVE_C\" \"$DOSHOST_DRIVE_D\" "
                        "\"$DOSHOST_START_DRIVE\" \"$DOSHOST_TAIL\" \"$#\" > \"$1\"\nexit 3\n");
    environment({"DOSHOST_DRIVE_C=/elsewhere", "DOSHOST_TAIL=stale", "KEPT=1"});
    const uint8_t tail[] = {11, ' ', 'O', 'U', 'T', '.', 'T', 'X', 'T', ' ', ' ', 'x', '\r'};
    uint8_t exit_code = 0;
    EXPECT_EQ(dos_execute("SHOW.COM", dos_top_environment(), tail, &exit_code), dos_ok);
    EXPECT_EQ(exit_code, 3);
    EXPECT_EQ(get("HERE/OUT.TXT"),
              dir_.string() + "|" + (dir_ / "D").string() + "|C| OUT.TXT  x|2");
}

TEST_F(CommandRunner, HostExecuteReportsWhatCannotStart) {
    const uint8_t tail[] = {0, '\r'};
    uint8_t exit_code = 77;
    EXPECT_EQ(dos_execute("MISSING.COM", dos_top_environment(), tail, &exit_code),
              dos_file_not_found);
    put("PLAIN.COM", "not a host program");
    EXPECT_NE(dos_execute("PLAIN.COM", dos_top_environment(), tail, &exit_code), dos_ok);
    std::filesystem::permissions(path("PLAIN.COM"), std::filesystem::perms::owner_all);
    EXPECT_NE(dos_execute("PLAIN.COM", dos_top_environment(), tail, &exit_code), dos_ok);
    EXPECT_EQ(exit_code, 77) << "no program ran, so no exit code came";
    // An absolute host path that the drive map does not find is taken as it stands.
    std::string shell = script("sub/host_program", "exit 5\n");
    EXPECT_EQ(dos_execute(shell.c_str(), dos_top_environment(), tail, &exit_code), dos_ok);
    EXPECT_EQ(exit_code, 5);
}

} // namespace
