#include "scheduler_run.h"

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

RunDirectory::RunDirectory() {
    char pattern[] = "/tmp/rotaplan_test_XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
}

RunDirectory::~RunDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void RunDirectory::put(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

std::string RunDirectory::get(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

} // namespace

StartedScheduler start_scheduler(const std::string& program, const RunDirectory& dir,
                                 const std::string& date, const std::vector<std::string>& settings,
                                 int input) {
    // Kept outside the run directory, so that the scheduler's own files are all it holds.
    auto side = std::make_shared<RunDirectory>();
    std::string tone_setting = "DOSHOST_TONES=" + side->file("tones");
    pid_t pid = fork();
    if (pid != 0) return {pid, side};
    int in = input >= 0 ? input : open("/dev/null", O_RDONLY);
    int out = open(side->file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(side->file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (chdir(dir.path.c_str()) != 0) _exit(126);
    // faketime's library is loaded ahead of the sanitizer's runtime, which would refuse it.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    setenv("DOSHOST_FAST_CLOCK", "1", 1);
    setenv("DOSHOST_SOUND", "off", 1);
    putenv(const_cast<char*>(tone_setting.c_str()));
    for (const std::string& s : settings)
        putenv(const_cast<char*>(s.c_str()));
    std::string when = date + " 10:00:00";
    // The clock through libfaketime, as tests/fake_clock.sh sets it (not faketime's wrapper).
    std::string fake_clock =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "fake_clock.sh").string();
    execl(fake_clock.c_str(), fake_clock.c_str(), when.c_str(), program.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
}

SchedulerRun collect_run(int status, const RunDirectory& side) {
    SchedulerRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, side.get("out"), {}, {}};
    run.log = lines_of(side.get("log"));
    run.tones = lines_of(side.get("tones"));
    return run;
}

SchedulerRun finish_scheduler(const StartedScheduler& started) {
    int status = 0;
    if (started.pid < 0 || waitpid(started.pid, &status, 0) != started.pid) return {-1, "", {}, {}};
    return collect_run(status, *started.side);
}

SchedulerRun run_scheduler(const std::string& program, const RunDirectory& dir,
                           const std::string& date, const std::vector<std::string>& settings) {
    return finish_scheduler(start_scheduler(program, dir, date, settings));
}

std::vector<BoxPicture> read_box_trace(const std::string& text) {
    std::vector<BoxPicture> trace;
    for (std::string line : lines_of(text)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 2, "> ") == 0) {
            trace.push_back({line.substr(2), {}, {}});
        } else if (!trace.empty() && line.size() > 59) {
            trace.back().rows.push_back(line.substr(0, 58));
            trace.back().attributes.push_back(line.substr(59));
        }
    }
    return trace;
}

namespace {

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string compare_box_history(const std::vector<BoxPicture>& trace,
                                const std::vector<ShownLine>& shown) {
    std::ostringstream faults;
    if (trace.size() != shown.size())
        faults << trace.size() << " pictures for " << shown.size() << " lines\n";
    for (size_t k = 0; k < trace.size() && k < shown.size(); ++k) {
        const BoxPicture& picture = trace[k];
        if (picture.rows.size() != 6) {
            faults << "picture " << k + 1 << " has " << picture.rows.size() << " rows\n";
            continue;
        }
        for (size_t r = 0; r < 6; ++r) {
            // Row 6 holds line k, row 5 line k - 1, and so on.
            long index = static_cast<long>(k) - static_cast<long>(5 - r);
            std::string want = index >= 0 ? trimmed(shown[index].text) : "";
            std::string got = trimmed(picture.rows[r]);
            if (got != want)
                faults << "picture " << k + 1 << " row " << r + 1 << ": \"" << got
                       << "\" instead of \"" << want << "\"\n";
            if (index < 0 || want.empty()) continue;
            size_t at = picture.rows[r].find_first_not_of(' ');
            std::string attribute = picture.attributes[r].substr(2 * at, 2);
            if (attribute != shown[index].attribute)
                faults << "picture " << k + 1 << " row " << r + 1 << ": attribute " << attribute
                       << " instead of " << shown[index].attribute << "\n";
        }
    }
    return faults.str();
}
