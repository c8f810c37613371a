// Fault trials of the cleaner: randomly generated hostile trees (links out of the tree, odd
// names, directories named like the files, device names, names a batch line cannot carry). The
// cleaner must erase nothing outside the asked set and every file of it that a batch line can
// name. TRIAL_TREES sets how many trees are tried (bench/trials tries many).
#include "tests/programs/run_program.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every entry under root (not following links): path relative to root -> content ("<dir>",
// "<link>target", or the file's bytes).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink())
            entries[name] = "<link>" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[name] = "<dir>";
        else {
            std::ifstream in(it->path(), std::ios::binary);
            entries[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return entries;
}

const char* const plain_names[] = {"notes", "report",     "data-1", "old_copy", "a",
                                   "x y",   "two  words", "README", "file9"};
const char* const odd_names[] = {"100%",
                                 "%PATH%",
                                 "quote\"d",
                                 "semi;colon",
                                 "pipe|bar",
                                 "less<more>",
                                 "star*",
                                 "what?",
                                 "comma,name",
                                 "eq=ual",
                                 "plus+",
                                 "back\\slash",
                                 "col:on",
                                 "ctrl\x01x",
                                 "tab\tname",
                                 "-dash",
                                 "\xc3\xa9t\xc3\xa9",
                                 "NUL",
                                 "CON",
                                 "aux",
                                 "LPT1",
                                 "com3",
                                 "amp&ersand",
                                 "caret^",
                                 "paren(s)",
                                 "excl!",
                                 "dots..."};
const char* const extensions[] = {".bak", ".BAK", ".Bak", ".txt",  ".bak.txt",
                                  ".c",   "",     ".ba",  ".bakk", ".txt.bak"};

// Whether the last name of a path has the extension BAK, in any letter case.
bool bak_extension(const std::string& relative) {
    std::string name = fs::path(relative).filename().string();
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
    return ext == "BAK";
}

// The asked set: a regular file reached without a link, whose extension (after the last dot) is
// BAK in any case, and whose name a batch line can carry (letters, digits, blanks, - _ .; no
// device name).
bool asked(const std::string& relative, const fs::path& root) {
    fs::path path = root / relative;
    if (fs::is_symlink(path) || !fs::is_regular_file(fs::symlink_status(path))) return false;
    static const std::regex carried("[A-Za-z0-9 _.-]+");
    for (const fs::path& part : fs::path(relative)) {
        std::string name = part.string();
        if (!std::regex_match(name, carried) || name[0] == '-') return false;
        std::string stem = name.substr(0, name.find('.'));
        std::transform(stem.begin(), stem.end(), stem.begin(), ::toupper);
        static const std::regex device("(NUL|CON|AUX|PRN|COM[1-9]|LPT[1-9])");
        if (std::regex_match(stem, device)) return false;
    }
    return bak_extension(relative) && relative.size() < 60;
}

// A random hostile tree under root/tree, with files outside it (root/outside) that links reach.
void make_tree(const fs::path& root, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](auto& list) { return std::string(list[random() % std::size(list)]); };
    fs::path tree = root / "tree", outside = root / "outside";
    fs::create_directories(outside / "deep");
    for (const char* name : {"keep.bak", "keep.txt", "deep/also.BAK"})
        std::ofstream(outside / name) << "outside " << name;
    std::vector<fs::path> dirs = {tree};
    fs::create_directories(tree);
    for (int i = 0; i < 60; ++i) {
        fs::path parent = dirs[random() % dirs.size()];
        int kind = random() % 10;
        std::string base = random() % 3 ? pick(plain_names) : pick(odd_names);
        std::string name = base + pick(extensions) + (random() % 4 ? "" : std::to_string(i));
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            continue;
        std::error_code error;
        if (kind == 0 && dirs.size() < 12) {
            // A directory, often named like the files.
            fs::path dir = parent / (random() % 2 ? base + ".bak" : base);
            if (fs::create_directory(dir, error)) dirs.push_back(dir);
        } else if (kind == 1) {
            fs::create_symlink(outside / (random() % 2 ? "keep.bak" : "keep.txt"),
                               parent / (base + ".bak"), error);
        } else if (kind == 2) {
            fs::create_directory_symlink(outside, parent / (base + "_out"), error);
        } else if (!fs::exists(fs::symlink_status(parent / name))) {
            std::ofstream(parent / name) << "file " << i;
        }
    }
}

TEST(CleanerTrials, HostileTreesLoseExactlyTheAskedFiles) {
    const char* setting = std::getenv("TRIAL_TREES");
    int trees = setting ? std::atoi(setting) : 6;
    for (int t = 0; t < trees; ++t) {
        char pattern[] = "/tmp/cleaner_trial_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fs::path root = pattern;
        make_tree(root, 1000 + t);
        fs::create_directories(root / "control");
        std::ofstream(root / "control" / "SWEEP.CTL")
            << "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK D\r\n*PARM .BAK\r\n";
        auto before_tree = snapshot(root / "tree");
        auto before_outside = snapshot(root / "outside");
        std::string keys;
        ProgramRun run =
            run_program(TIDYSWEEP_PROGRAM, {"SWEEP.CTL"},
                        {"DOSHOST_FAST_CLOCK=1", "DOSHOST_SOUND=off", "COMSPEC=" DOSBAT_PROGRAM,
                         "DOSHOST_DRIVE_D=" + (root / "tree").string(),
                         "DOSHOST_DRIVE_U=" + fs::path(DISK_PROGRAM).parent_path().string()},
                        (root / "control").string(), &keys);
        SCOPED_TRACE("tree " + std::to_string(t) + " in " + root.string());
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(snapshot(root / "outside"), before_outside) << "something outside was touched";
        auto after_tree = snapshot(root / "tree");
        for (const auto& [name, content] : before_tree) {
            bool gone = !after_tree.count(name);
            if (asked(name, root / "tree")) {
                EXPECT_TRUE(gone) << "asked file not erased: " << name;
            } else if (gone) {
                // Beyond the asked set only a file or link named like the files may go (one
                // whose name a batch line cannot carry is left out, or may be quoted safely).
                EXPECT_TRUE(content != "<dir>" && bak_extension(name))
                    << "erased beyond the asked set: " << name;
            }
        }
        for (const auto& [name, content] : after_tree)
            if (name.find("CLEANUP.BAT") == std::string::npos && !before_tree.count(name))
                ADD_FAILURE() << "new entry " << name;
        if (!HasFailure()) fs::remove_all(root);
    }
}

} // namespace
