// The table of internal commands, the dispatch of one command line, the one error path, and the
// commands that only talk: ECHO, SET, PATH, REM, VER, CLS, PAUSE, EXIT, BREAK, VERIFY.
#include "standins/shell/shell.h"

#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <termios.h>
#include <unistd.h>

Shell shell;

namespace {

// Characters that end the name of an internal command ("ECHO.", "CD..", "CD\", "DIR/W").
constexpr const char* name_ends = " \t/\\.+=,;:\"[]<>|";

void command_echo(const std::string& arguments) {
    if (trim(arguments).empty()) {
        say(shell.echo_on ? "ECHO is on." : "ECHO is off.");
        return;
    }
    // The character after the word ECHO only separates; a blank, a dot or a slash alike.
    std::string text = arguments.substr(1);
    if (arguments[0] == ' ' || arguments[0] == '\t') {
        std::string word = upper(trim(text));
        if (word == "ON" || word == "OFF") {
            shell.echo_on = word == "ON";
            return;
        }
    }
    say(text);
}

void command_rem(const std::string&) {}

void list_environment() {
    for (const std::string& entry : shell.environment)
        say(entry);
}

// Sets a variable for SET, PATH or PROMPT; a full environment refuses it as DOS does.
void change_variable(const std::string& name, const std::string& value) {
    if (!set_variable(name, value)) fail("Out of environment space");
}

void command_set(const std::string& arguments) {
    std::string text = arguments;
    size_t start = text.find_first_not_of(" \t");
    text = start == std::string::npos ? std::string() : text.substr(start);
    if (text.empty()) {
        list_environment();
        return;
    }
    size_t equals = text.find('=');
    if (equals == std::string::npos) {
        // A name alone shows the variables that begin with it.
        bool any = false;
        for (const std::string& entry : shell.environment) {
            if (same_nocase(entry.substr(0, text.size()), text)) {
                say(entry);
                any = true;
            }
        }
        if (!any) fail("Environment variable " + upper(text) + " not defined");
        return;
    }
    if (equals == 0) fail("Syntax error");
    change_variable(text.substr(0, equals), text.substr(equals + 1));
}

void command_path(const std::string& arguments) {
    std::string text = trim(arguments);
    if (!text.empty() && text[0] == '=') text = trim(text.substr(1));
    if (text.empty()) {
        std::string value;
        if (find_variable("PATH", &value))
            say("PATH=" + value);
        else
            say("No Path");
        return;
    }
    change_variable("PATH", text == ";" ? std::string() : upper(text));
}

void command_prompt(const std::string& arguments) {
    std::string text = arguments;
    if (!text.empty() && strchr(" \t=", text[0])) text = text.substr(1);
    change_variable("PROMPT", trim(text).empty() ? std::string() : text);
}

void command_ver(const std::string&) {
    uint16_t version = dos_version();
    char number[16];
    snprintf(number, sizeof number, "%u.%02u", version >> 8, version & 0xFF);
    say("");
    say(std::string("DOSBAT Version ") + number);
    say("");
}

void command_cls(const std::string&) {
    if (isatty(shell.output)) put_text("\x1b[H\x1b[2J");
}

void command_pause(const std::string&) {
    put_text("Press any key to continue . . .");
    read_key();
    say("");
}

void command_exit(const std::string&) {
    shell.leave = true;
}

void switch_state(const char* name, const std::string& arguments) {
    std::string word = upper(trim(arguments));
    if (word.empty())
        say(std::string(name) + " is off");
    else if (word != "ON" && word != "OFF")
        fail("Must specify ON or OFF");
}

void command_break(const std::string& arguments) {
    switch_state("BREAK", arguments);
}

void command_verify(const std::string& arguments) {
    switch_state("VERIFY", arguments);
}

// Reads the answer to a DATE or TIME prompt; true when something was typed.
bool read_answer() {
    std::string answer;
    char c;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
        answer += c;
    ++shell.change_points; // as after a key
    if (!isatty(STDIN_FILENO)) say("");
    return !trim(answer.substr(0, answer.find('\r'))).empty();
}

// DATE and TIME show the clock and ask for a new value, as DOS does; the host's clock is not
// ours to set, so a value given is refused rather than taken silently.
void command_date(const std::string& arguments) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    if (!trim(arguments).empty()) fail("Unable to set the date");
    uint16_t year;
    uint8_t month, day;
    dos_get_date(&year, &month, &day);
    // The weekday by Zeller's congruence, turned to count from Sunday.
    int y = year, m = month;
    if (m < 3) {
        m += 12;
        --y;
    }
    int weekday = (day + (13 * (m + 1)) / 5 + y + y / 4 - y / 100 + y / 400 + 6) % 7;
    char text[64];
    snprintf(text, sizeof text, "Current date is %s %02u-%02u-%04u", days[weekday], month, day,
             year);
    say(text);
    put_text("Enter new date (mm-dd-yy): ");
    if (read_answer()) fail("Unable to set the date");
}

void command_time(const std::string& arguments) {
    if (!trim(arguments).empty()) fail("Unable to set the time");
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    snprintf(text, sizeof text, "Current time is %2d:%02d:%02d.%02ld%c", hour, local.tm_min,
             local.tm_sec, now.tv_nsec / 10000000, local.tm_hour < 12 ? 'a' : 'p');
    say(text);
    put_text("Enter new time: ");
    if (read_answer()) fail("Unable to set the time");
}

// One internal command: its name, what runs it with the rest of the line, and whether it may
// replace, rename or remove a file (so that the batch file's name is looked at anew after it).
// None of them writes into a file where it is: COPY writes a new file and renames it. DEL and
// ERASE change no name a batch file is read by, unless they erase it, which they tell.
struct InternalCommand {
    const char* name;                          // upper case
    void (*run)(const std::string& arguments); // gets everything after the name
    bool changes_names;
};

const InternalCommand internal_commands[] = {
    {"BREAK", command_break, false},   {"CALL", command_call, false},
    {"CD", command_cd, false},         {"CHDIR", command_cd, false},
    {"CLS", command_cls, false},       {"COPY", command_copy, true},
    {"DATE", command_date, false},     {"DEL", command_del, false},
    {"DIR", command_dir, false},       {"ECHO", command_echo, false},
    {"ERASE", command_del, false},     {"EXIT", command_exit, false},
    {"FOR", command_for, false},       {"GOTO", command_goto, false},
    {"IF", command_if, false},         {"MD", command_md, true},
    {"MKDIR", command_md, true},       {"PATH", command_path, false},
    {"PAUSE", command_pause, false},   {"PROMPT", command_prompt, false},
    {"RD", command_rd, true},          {"REM", command_rem, false},
    {"REN", command_ren, true},        {"RENAME", command_ren, true},
    {"RMDIR", command_rd, true},       {"SET", command_set, false},
    {"SHIFT", command_shift, false},   {"TIME", command_time, false},
    {"TYPE", command_type, false},     {"VER", command_ver, false},
    {"VERIFY", command_verify, false},
};

const InternalCommand* find_internal(const std::string& name) {
    for (const InternalCommand& command : internal_commands)
        if (!name.empty() && name[0] == command.name[0] && name == command.name) return &command;
    return nullptr;
}

} // namespace

char read_key() {
    termios saved;
    bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    char c = 0;
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR && !break_pressed);
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    ++shell.change_points; // the batch file may have been edited while the key was awaited
    return n == 1 ? c : 0;
}

void put_text(const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(shell.output, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // a closed or full output loses the text, as on DOS
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void say(const std::string& text) {
    put_text(text + "\r\n");
}

void fail(const std::string& message) {
    throw CommandFailure{message};
}

void run_command_text(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return;
    std::string text = line.substr(start);
    size_t end = text.find_first_of(name_ends);
    std::string name = upper(text.substr(0, end));
    if (const InternalCommand* command = find_internal(name)) {
        if (command->changes_names) ++shell.name_changes;
        command->run(end == std::string::npos ? std::string() : text.substr(end));
        return;
    }
    // A drive letter and a colon alone change the current drive.
    std::string word = text.substr(0, text.find_first_of(" \t"));
    if (word.size() == 2 && word[1] == ':') {
        change_drive(word);
        return;
    }
    // A program: its name runs up to a blank or a slash, which begins the arguments (a name
    // that begins with a slash is a host path, as COMSPEC holds one on Linux).
    size_t name_end = text.find_first_of(text[0] == '/' ? " \t" : " \t/");
    std::string program = text.substr(0, name_end);
    std::string arguments = name_end == std::string::npos ? std::string() : text.substr(name_end);
    if (!run_program(program, arguments, false)) fail("Bad command or file name");
}

void run_line(const std::string& line) {
    std::string text = trim(line);
    if (text.empty() || text[0] == ':') return; // labels are only looked for by GOTO
    // A remark is not read any further: a ">" in it creates nothing.
    if (same_nocase(text.substr(0, 3), "REM") &&
        (text.size() == 3 || strchr(" \t.,;=/<>|", text[3])))
        return;
    try {
        Redirection redirection;
        std::string command = cut_redirection(text, &redirection);
        RedirectionScope scope(redirection);
        try {
            run_command_text(command);
        } catch (const CommandFailure& failure) {
            // Messages go where the command's output goes, as DOS writes them to handle 1.
            if (!failure.message.empty()) say(failure.message);
        }
    } catch (const CommandFailure& failure) {
        if (!failure.message.empty()) say(failure.message);
    }
}
