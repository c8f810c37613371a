// The cleaner's drive test on the host's drive settings: a letter is mounted while its directory
// is there, the free-space request runs under the handler that ignores critical errors, and the
// handler in force before is back afterwards.
#include "platform/host/host.h"
#include "platform/platform.h"
#include "tidysweep/cleaner.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Drives : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cleaner_drives_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "d");
        setenv("DOSHOST_DRIVE_D", (dir_ / "d").c_str(), 1);
        setenv("DOSHOST_DRIVE_E", (dir_ / "none").c_str(), 1);
        host_reset_drives();
    }
    void TearDown() override {
        unsetenv("DOSHOST_DRIVE_D");
        unsetenv("DOSHOST_DRIVE_E");
        host_reset_drives();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(Drives, MountedWhileTheDirectoryIsThere) {
    EXPECT_EQ(drive_mounted("D"), 1);
    EXPECT_EQ(drive_mounted("d"), 1);
    EXPECT_EQ(drive_mounted("DATA"), 1) << "only the first character counts";
    EXPECT_EQ(drive_mounted(""), 1) << "the current drive";
    EXPECT_EQ(drive_mounted("E"), 0) << "a setting whose directory does not exist";
    EXPECT_EQ(drive_mounted("Q"), 0) << "no setting";
    EXPECT_EQ(drive_mounted("1"), 0) << "no letter";
    fs::remove_all(dir_ / "d");
    EXPECT_EQ(drive_mounted("D"), 0) << "a directory gone since the start";
}

TEST_F(Drives, CriticalErrorsIgnoredOnlyForTheRequest) {
    uint32_t before = dos_get_critical_handler();
    ASSERT_NE(before, dos_ignoring_critical_handler());
    drive_mounted("D");
    EXPECT_EQ(host_free_space_handler(), dos_ignoring_critical_handler());
    EXPECT_EQ(dos_get_critical_handler(), before);
}

TEST_F(Drives, SelectAndCurrent) {
    char current[3];
    EXPECT_EQ(select_drive("d:"), 1);
    current_drive(current);
    EXPECT_STREQ(current, "D:");
    EXPECT_EQ(select_drive("Q:"), 0);
    current_drive(current);
    EXPECT_STREQ(current, "D:") << "a drive that is not mounted leaves the current one";
    EXPECT_EQ(select_drive("C:"), 1);
    current_drive(current);
    EXPECT_STREQ(current, "C:");
}

} // namespace
