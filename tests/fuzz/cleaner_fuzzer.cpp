// Fuzzes the cleaner from its control file to the end of its cleaning pass: every record
// expanded, cut into keyword and value, checked and reported, and, when the file passes, the DISK
// runs and erase runs of every drive. Programs are not started: the machine's execute service is
// replaced by a recording one, whose DISK writes a line of batch file to its standard output.
// Input: the control file's bytes. Drives C: (the scratch directory) and D: are there; DISK is
// C:\DISK and C:\UTIL\DISK, the interpreter C:\COMMAND.COM.
//
// What is checked: every command run is either the one "*IPUT" names (DISK given "/T/B *" and an
// extension), its standard output sent into the output batch file (d:\ and the output path) of
// the current drive or, where that file cannot be made, left as it was; or the interpreter running
// such a batch file with ERASE, output to NUL, where this run's DISK wrote it. A test run runs no
// batch file; the pass ends on the drive it started on; a control file that stops the run runs
// nothing.
#include "fuzz_machine.h"
#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"
#include "tidysweep/cleaner.h"

#include <set>
#include <strings.h>
#include <sys/stat.h>

Cleaner cleaner;

namespace {

// One program started by the pass, as the machine was asked to start it.
struct Run {
    std::string program;    // the host path of the program
    std::string tail;       // its command tail
    std::string output;     // where its standard output went
    std::string drive_root; // the host directory of the current drive
    bool empty_batch;       // an erase run's batch file held nothing when it was run
};

std::vector<Run> runs;
std::string scratch_root;
std::string unredirected; // the fuzzer's own standard output

std::string output_target() {
    char path[4096];
    ssize_t n = readlink("/proc/self/fd/1", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string host_path_of(const char* dos_name) {
    char path[4096];
    if (host_resolve_name(dos_name, path, sizeof path) != 0) return std::string();
    return path;
}

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A DOS path from a drive's root as the host resolves it: a run of backslashes or slashes is
// one ("C:\\/X" is C:\X), "." is the directory it stands in, ".." its parent, and at the root
// ".." stays there; "/" between the names.
std::string inside_drive(const std::string& path) {
    std::vector<std::string> names;
    std::string name;
    for (char c : path + "\\") {
        if (c != '\\' && c != '/') {
            name += c;
            continue;
        }
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        name.clear();
    }
    std::string joined;
    for (const std::string& part : names)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

bool same_nocase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// A file of the machine; a program one is not empty, as an empty file holds no program.
void make_file(const std::string& path, bool executable) {
    FILE* f = std::fopen(path.c_str(), "wb");
    promise(f != nullptr, "the fuzzer can make its machine's files");
    if (executable) std::fputs("\xC3", f); // a return, the shortest program
    std::fclose(f);
    if (executable) chmod(path.c_str(), 0755);
}

// Removes what an earlier input's run left in a drive's root: only the machine's own files stay.
void clear_root(const std::string& root) {
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        std::string name = entry.path().filename().string();
        if (name == "DISK" || name == "COMMAND.COM" || name == "UTIL" || name == "d") continue;
        std::filesystem::remove_all(entry.path());
    }
}

// The DOS name the erase run's tail names: the word after "/C".
std::string batch_named(const std::string& tail) {
    size_t at = tail.find("/C ");
    if (at == std::string::npos) return std::string();
    size_t start = tail.find_first_not_of(' ', at + 3);
    if (start == std::string::npos) return std::string();
    size_t end = tail.find(' ', start);
    return tail.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string trimmed_tail(const std::string& tail) {
    size_t start = tail.find_first_not_of(' ');
    size_t end = tail.find_last_not_of(' ');
    return start == std::string::npos ? std::string() : tail.substr(start, end - start + 1);
}

void check_runs(uint8_t start_drive) {
    std::string interpreter = without_trailing_slash(scratch_root) + "/COMMAND.COM";
    std::set<std::string> written; // the batch files this run's DISK wrote
    for (const Run& run : runs) {
        std::string tail = trimmed_tail(run.tail);
        // An extension may hold a blank and a word ("*PARM .* ERASE"): a DISK line handed to
        // the interpreter then ends in ERASE too, but still carries its pattern.
        bool erase_run = run.program == interpreter && tail.size() > 6 &&
                         tail.compare(tail.size() - 6, 6, " ERASE") == 0 &&
                         tail.find("/T/B *") == std::string::npos;
        if (!erase_run) {
            // A batch file that cannot be made (a drive value with more than its letter): the
            // command still runs, its output to the screen, and writes no batch file.
            if (run.output == unredirected) continue;
            written.insert(run.output); // checked below where the rules say where it must be
            // The command that "*IPUT" names: DISK, or whatever the control file's writer put
            // there, which may be a command of the interpreter.
            if (base_name(run.program) == "DISK") {
                promise(tail.find("/T/B *") != std::string::npos,
                        "DISK is given /T/B and a pattern");
                promise(tail.find('>') == std::string::npos, // "<" and "|" are text
                        "DISK's tail holds no redirection");
            }
            // d:\ and the output path, which may name a directory of the drive (its "." and ".."
            // resolved there); a new file's name ends at a blank, as DOS creates it.
            std::string output_name = cleaner.output_path;
            output_name = output_name.substr(0, output_name.find(' '));
            std::string expected =
                without_trailing_slash(run.drive_root) + "/" + inside_drive(output_name);
            bool into_batch_file = same_nocase(run.output, expected);
            if (!into_batch_file)
                std::fprintf(stderr, "DISK's output: %s, its batch file: %s\n", run.output.c_str(),
                             expected.c_str());
            promise(into_batch_file,
                    "DISK writes into the output batch file on the drive being cleaned");
            continue;
        }
        promise(!cleaner.test_mode, "a test run runs no batch file");
        promise(tail.rfind("/C ", 0) == 0, "the interpreter is given /C");
        promise(run.output == "/dev/null", "the erase run's output goes to NUL");
        // The interpreter is given the name without its extension, as a command is typed.
        std::string named = batch_named(run.tail);
        if (base_name(named).find('.') == std::string::npos) named += ".BAT";
        std::string batch = host_path_of(named.c_str());
        // Where DISK could not be started, its batch file was made empty by the redirection
        // and running it does nothing.
        promise(written.count(batch) == 1 || run.empty_batch,
                "only a batch file this run's DISK wrote is run");
    }
    promise(dos_current_drive() == start_drive, "the pass ends on the drive it started on");
}

} // namespace

// The machine's execute service, recording: DISK writes one line of batch file.
uint16_t dos_execute(const char* program, const char*, const uint8_t* command_tail,
                     uint8_t* exit_code) {
    char path[4096];
    if (host_resolve_program(program, path, sizeof path) != 0) return 2; // file not found
    if (!std::filesystem::is_regular_file(path)) return 5;               // access denied
    Run run;
    run.program = path;
    run.tail.assign(reinterpret_cast<const char*>(command_tail + 1), command_tail[0]);
    run.output = output_target();
    char drive[4] = {static_cast<char>('A' + dos_current_drive()), ':', '\\', 0};
    run.drive_root = host_path_of(drive);
    std::string named = batch_named(run.tail);
    if (base_name(named).find('.') == std::string::npos) named += ".BAT";
    std::error_code error;
    run.empty_batch = std::filesystem::file_size(host_path_of(named.c_str()), error) == 0;
    runs.push_back(run);
    if (base_name(run.program) == "DISK") {
        static const char line[] = "@ECHO OFF\r\n";
        ssize_t ignored = write(1, line, sizeof line - 1);
        (void)ignored;
    }
    *exit_code = 0;
    return 0;
}

int program_main() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    scratch_root = std::filesystem::current_path().string();
    unredirected = output_target();
    std::filesystem::create_directory("d");
    std::filesystem::create_directory("UTIL");
    make_file(scratch_root + "/DISK", true);
    make_file(scratch_root + "/UTIL/DISK", true);
    make_file(scratch_root + "/COMMAND.COM", true);
    setenv("DOSHOST_DRIVE_C", scratch_root.c_str(), 1);
    setenv("DOSHOST_DRIVE_D", (scratch_root + "/d").c_str(), 1);
    host_reset_drives();
    const char* environment[] = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\UTIL", "EXT=.BAK", nullptr};
    host_set_environment(environment);
    host_set_command_tail("FUZZ.CTL");
    detect_screen();
    use_screen_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dos_select_drive(2);
    clear_root(scratch_root);
    clear_root(scratch_root + "/d");
    clear_root(scratch_root + "/UTIL"); // an output path may name a file in it
    FILE* f = std::fopen("FUZZ.CTL", "wb");
    promise(f != nullptr, "the fuzzer can write its control file");
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    runs.clear();
    cleaner = Cleaner{};
    cleaner.drive_list = allocate_string_array(list_limit);
    cleaner.extension_list = allocate_string_array(list_limit);
    cleaner.command_table = allocate_string_array(list_limit);
    expand_text(0, cleaner.control_name, "%1");
    uint8_t start_drive = dos_current_drive();
    int16_t stop = read_control_file();
    promise(stop >= -1, "the reading ends with an exit code or goes on");
    if (stop < 0) {
        promise(cleaning_pass() == 0, "the cleaning pass ends with exit code 0");
        check_runs(start_drive);
    } else {
        promise(runs.empty(), "a control file that stops the run starts nothing");
    }
    close_all_files();
    use_screen_output();
    release_block(cleaner.drive_list.elements);
    release_block(cleaner.extension_list.elements);
    release_block(cleaner.command_table.elements);
    return 0;
}
