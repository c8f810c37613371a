// The start of the interpreter: "dosbat /C command text" runs one command line, "dosbat
// BATCH.BAT words" one batch file, and "dosbat" alone reads command lines from standard input
// after a prompt. The exit code is the error level of the last program run.
#include "standins/shell/shell.h"

#include "platform/platform.h"

#include <csignal>

volatile int break_pressed = 0;

namespace {

// The top-level environment of the host backend becomes the interpreter's own; COMSPEC names the
// interpreter when nothing else does, as DOS's own sets it.
void load_environment() {
    for (const char* entry = dos_top_environment(); *entry; entry += std::string(entry).size() + 1)
        shell.environment.push_back(entry);
    std::string comspec;
    if (!find_variable("COMSPEC", &comspec) && *dos_program_path())
        set_variable("COMSPEC", dos_program_path());
}

std::string command_tail() {
    const uint8_t* tail = dos_command_tail();
    return std::string(reinterpret_cast<const char*>(tail + 1), tail[0]);
}

void note_break(int) {
    break_pressed = 1;
}

// Ctrl-C breaks off the line being typed or the batch file running, not the interpreter.
void catch_breaks() {
    struct sigaction action = {};
    action.sa_handler = note_break;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // a read in progress returns, so the line typed is dropped at once
    sigaction(SIGINT, &action, nullptr);
}

void run_interactively() {
    catch_breaks();
    bool first = true;
    std::string line;
    while (!shell.leave) {
        if (shell.echo_on && !first) say("");
        first = false;
        // With ECHO OFF the prompt is not shown.
        if (!read_console_line(&line, shell.echo_on)) break;
        run_line(line);
        run_batches(0);
    }
}

// "NAME words": the batch file NAME (NAME.BAT when no extension is written) with its words.
int run_batch_argument(const std::string& text) {
    size_t end = text.find_first_of(" \t");
    std::string written = text.substr(0, end);
    std::string arguments = end == std::string::npos ? std::string() : text.substr(end);
    std::string name = written;
    std::string last = name.substr(name.find_last_of("\\/:") + 1);
    if (last.find('.') == std::string::npos) name += ".BAT";
    if (!name_exists(name)) {
        say("Bad command or file name");
        return 1;
    }
    start_batch(name, written, arguments, false);
    run_batches(0);
    return shell.error_level;
}

} // namespace

int program_main() {
    load_environment();
    std::string text = trim(command_tail());
    // Switches before the command: /C runs the rest; others (/E:, /P, ...) mean nothing here.
    while (!text.empty() && text[0] == '/') {
        if (text.size() >= 2 && (text[1] == 'C' || text[1] == 'c')) {
            run_line(text.substr(2));
            run_batches(0);
            return shell.error_level;
        }
        size_t end = text.find_first_of(" \t");
        text = end == std::string::npos ? std::string() : trim(text.substr(end));
    }
    if (!text.empty()) return run_batch_argument(text);
    run_interactively();
    return shell.error_level;
}
