// Fuzzes the Linux command interpreter running a batch file: every line expanded, its
// redirections set up, its command run (FOR, IF, GOTO, CALL, SHIFT, SET, DEL, COPY, REN, TYPE,
// MD, RD and the rest), on a scratch drive C: with a few files, a directory, and two symbolic
// links to a directory beside the drive. No program is started: the drive holds none and PATH
// names no directory. Input: the batch file's bytes. A batch file that runs on past 400 lines is
// broken off as a user would, with Ctrl-C (and left past 4000, had its keyboard answered N).
//
// What is checked:
// - nothing outside the drive changes (the directory beside it, reached through the links or by
//   any name, keeps every file as it was);
// - a file the batch file never names is not touched: KEEP.TXT, which only the value of a
//   variable names once expanded twice (a value stays as it was set), and, in a batch file
//   without variables, every file whose name (or a wildcard pattern matching it) is not written
//   in the batch file.
#include "fuzz_machine.h"
#include "standins/shell/shell.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

volatile int break_pressed = 0;

namespace {

std::string drive_root;   // the host directory of drive C:
std::string outside_root; // the directory beside it
int lines_read = 0;

// What a tree holds: every path under it (links not followed) with its kind and content.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code error;
    auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(root, options, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        std::string path = it->path().string().substr(root.size());
        if (it->is_symlink()) {
            files[path] = "link:" + std::filesystem::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            files[path] = "directory";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[path] = "file:" + bytes.str();
        }
    }
    return files;
}

void make_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void make_drive() {
    std::filesystem::remove_all(drive_root);
    std::filesystem::create_directories(drive_root + "/SUB");
    make_file(drive_root + "/A.TXT", "a\r\n");
    make_file(drive_root + "/B.BAK", "b\r\n");
    make_file(drive_root + "/KEEP.TXT", "keep\r\n");
    make_file(drive_root + "/SUB/C.TXT", "c\r\n");
    std::filesystem::create_directory_symlink(outside_root, drive_root + "/LINK");
    std::filesystem::create_symlink(outside_root + "/SECRET.TXT", drive_root + "/L.TXT");
}

// A name as DOS keeps it: upper case, at most eight characters and an extension of three.
std::string dos_form(const std::string& name) {
    std::string text = upper(name);
    size_t dot = text.find('.');
    std::string base = text.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : text.substr(dot + 1);
    base = base.substr(0, 8);
    extension = extension.substr(0, 3);
    return extension.empty() ? base : base + "." + extension;
}

// DOS wildcard matching of one name part: "?" any one character (or none at the end), "*" the
// rest.
bool part_matches(const std::string& pattern, const std::string& name) {
    size_t i = 0;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (pattern[i] == '?') continue;
        if (i >= name.size() || pattern[i] != name[i]) return false;
    }
    return i >= name.size();
}

bool name_matches(const std::string& pattern, const std::string& name) {
    std::string p = upper(pattern);
    std::string n = dos_form(name);
    size_t p_dot = p.find('.');
    size_t n_dot = n.find('.');
    std::string p_base = p.substr(0, p_dot);
    std::string p_extension = p_dot == std::string::npos ? "" : p.substr(p_dot + 1);
    std::string n_base = n.substr(0, n_dot);
    std::string n_extension = n_dot == std::string::npos ? "" : n.substr(n_dot + 1);
    if (p == "*" || p == "*.*") return true;
    if (p_dot == std::string::npos && p.find('*') != std::string::npos)
        return part_matches(p_base, n_base); // "A*" is "A*."
    return part_matches(p_base, n_base) && part_matches(p_extension, n_extension);
}

// The words of the batch file that may name a file: cut at separators and backslashes, and
// each quoted text whole.
std::set<std::string> written_names(const std::string& text) {
    std::set<std::string> names;
    // Cut finely (a word in parentheses, after "=", in a path) and coarsely (")" is a name, and
    // so is a carriage return inside a line).
    for (const char* separators : {" \t\r\n,;=()\"<>|+\\/:", " \t\n<>|"}) {
        std::string word;
        for (char c : text + " ") {
            if (std::strchr(separators, c)) {
                if (!word.empty()) names.insert(word);
                if (!word.empty() && word.back() == '\r')
                    names.insert(word.substr(0, word.size() - 1));
                word.clear();
            } else {
                word += c;
            }
        }
    }
    // Words as the interpreter cuts them: blanks inside quotes kept, the quotes dropped.
    std::string word;
    bool quoted = false;
    for (char c : text + "\n") {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\n' || (!quoted && std::strchr(" \t<>|", c))) {
            if (!word.empty()) names.insert(word);
            if (!word.empty() && word.back() == '\r') names.insert(word.substr(0, word.size() - 1));
            word.clear();
            if (c == '\n') quoted = false;
        } else {
            word += c;
        }
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        for (size_t open = line.find('"'); open != std::string::npos;) {
            size_t close = line.find_first_of("\"\r", open + 1);
            std::string quoted = line.substr(
                open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
            names.insert(quoted.substr(quoted.find_last_of("\\:/") + 1));
            if (close == std::string::npos || line[close] == '\r') break;
            open = line.find('"', close + 1);
        }
    }
    return names;
}

// Whether the batch file refers to a variable or to the words it was started with (a FOR
// variable, "%%" and a letter, is written in full in it).
bool refers_to_values(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

void check_touched(const std::map<std::string, std::string>& before,
                   const std::map<std::string, std::string>& after, const std::string& text) {
    std::set<std::string> touched;
    for (const auto& [path, content] : before) {
        auto it = after.find(path);
        if (it == after.end() || it->second != content) touched.insert(path);
    }
    for (const auto& [path, content] : after)
        if (before.find(path) == before.end()) touched.insert(path);

    std::string capitals = upper(text);
    bool keep_named = capitals.find("KEEP") != std::string::npos ||
                      capitals.find('?') != std::string::npos ||
                      capitals.find('*') != std::string::npos;
    if (!keep_named)
        promise(touched.count("/KEEP.TXT") == 0,
                "a file only a variable's value expanded twice names is not touched");
    if (refers_to_values(text)) return;
    // The interpreter's reading drops zero bytes from a line.
    std::string read_text = text;
    read_text.erase(std::remove(read_text.begin(), read_text.end(), '\0'), read_text.end());
    read_text = read_text.substr(0, read_text.find('\x1a')); // nothing after Ctrl-Z is read
    std::set<std::string> names = written_names(read_text);
    // Outside a FOR, "%%" reads as one percent sign.
    std::string single = read_text;
    for (size_t at = single.find("%%"); at != std::string::npos; at = single.find("%%", at + 1))
        single.erase(at, 1);
    names.merge(written_names(single));
    for (const std::string& path : touched) {
        std::string name = path.substr(path.rfind('/') + 1);
        if (name == "FUZZ.BAT") continue;
        bool named = false;
        for (const std::string& word : names)
            if (same_nocase(word, name) || name_matches(word, name)) named = true;
        if (!named) std::fprintf(stderr, "touched: %s\n", path.c_str());
        promise(named, "only the files the batch file names are touched");
    }
}

} // namespace

// Reads the next line of a batch file, and counts it: past the limit the user breaks it off, at
// every line; one whose keyboard is a file may answer N each time, so past ten times the limit
// the user leaves the interpreter.
extern "C" bool
__real__Z15read_batch_lineR9BatchFilePNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPb(
    BatchFile& batch, std::string* line, bool* missing);
extern "C" bool
__wrap__Z15read_batch_lineR9BatchFilePNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPb(
    BatchFile& batch, std::string* line, bool* missing) {
    if (++lines_read > 400) break_pressed = 1;
    if (lines_read > 4000) shell.leave = true;
    return __real__Z15read_batch_lineR9BatchFilePNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPb(
        batch, line, missing);
}

int program_main() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    std::string scratch = std::filesystem::current_path().string();
    drive_root = scratch + "/c";
    outside_root = scratch + "/outside";
    std::filesystem::create_directories(outside_root);
    make_file(outside_root + "/SECRET.TXT", "secret\r\n");
    make_file(outside_root + "/A.TXT", "outside a\r\n");
    make_drive();
    setenv("DOSHOST_DRIVE_C", drive_root.c_str(), 1);
    if (chdir(drive_root.c_str()) != 0) promise(false, "the fuzzer can enter its drive");
    host_reset_drives();
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0); // no one at the keyboard: a key asked for is the end of the input
    close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    make_drive();
    if (chdir(drive_root.c_str()) != 0) promise(false, "the fuzzer can enter its drive");
    std::string text(reinterpret_cast<const char*>(data), size);
    make_file(drive_root + "/FUZZ.BAT", text);
    close_batch_file(); // the file is new: nothing of the last input's bytes may be read
    auto outside_before = snapshot(outside_root);
    auto before = snapshot(drive_root);
    before.erase("/FUZZ.BAT");

    shell = Shell{};
    set_variable("PATH", "C:\\NOWHERE");
    set_variable("COMSPEC", "C:\\NOWHERE\\COMMAND.COM");
    set_variable("HIDDEN", "KEEP.TXT");
    set_variable("TWICE", "%HIDDEN%");
    lines_read = 0;
    break_pressed = 0;
    try {
        start_batch("FUZZ.BAT", "FUZZ", "", false);
        run_batches(0);
    } catch (const CommandFailure&) {
        // A line the interpreter refuses, with its message: a result, not a fault.
    }
    close_batch_file();
    dos_select_drive(2);

    promise(snapshot(outside_root) == outside_before, "nothing outside the drive changes");
    auto after = snapshot(drive_root);
    after.erase("/FUZZ.BAT");
    check_touched(before, after, text);
    return 0;
}
