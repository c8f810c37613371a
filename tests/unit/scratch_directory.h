// A fresh host directory per test, made current for the stand-in machine (drive C), and small
// helpers to put files there and read them back.
#pragma once

#include "platform/host/host.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

// Moves the process into a newly made directory before each test and back out afterwards, with the
// drive variables of the environment cleared and the drives reset on both sides. The helpers build
// full paths from the stored directory, so they still work if a test changes the current one.
class ScratchDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stored before the assertion below can fail, because TearDown runs even then and needs
        // it.
        home_ = std::filesystem::current_path();
        // A writable array, since mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/files_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            unsetenv((std::string("DOSHOST_DRIVE_") + letter).c_str());
        unsetenv("DOSHOST_START_DRIVE");
        host_clear_file_faults();
        host_reset_drives();
    }

    void TearDown() override {
        host_clear_file_faults();
        // Step out first: the directory about to be removed must not stay the current one.
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            unsetenv((std::string("DOSHOST_DRIVE_") + letter).c_str());
        unsetenv("DOSHOST_START_DRIVE");
        host_reset_drives();
    }

    // A host path inside the scratch directory.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void put(const std::string& name, const std::string& bytes) const {
        // A name such as "SUB/A.TXT" gets its directory made; an existing file is overwritten.
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
    }

    // A missing file reads as an empty string, just as an empty one does; exists() tells them
    // apart.
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    std::filesystem::path home_;
    std::filesystem::path dir_;
};
