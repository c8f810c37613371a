// Command lines run the way a batch file runs them.
//
// A line is parsed into its program name, command tail, command text and redirection; then the
// name decides where it goes: the command interpreter for internal commands, drives and paths
// without a drive, the program search for everything else. The search (current directory or a
// named directory, then PATH; .COM, .EXE, .BAT in that order) lives in one place, and
// command_found walks the same road without starting anything or printing anything. run_command
// walks it that way too before it sets up the line's redirection, so that the file the
// redirection makes is never what the line starts.
#include "services/system/command.h"

#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"

namespace {

// Longest command tail the platform hands a program: the text between the length byte and the
// carriage return of the 128-byte tail area.
constexpr int16_t tail_limit = 126;

// The names the command interpreter runs itself, compared regardless of case.
constexpr const char* internal_commands[] = {
    "break", "cd",    "chdir", "cls", "copy",   "date", "del",  "dir",  "erase", "md",    "mkdir",
    "path",  "pause", "rd",    "ren", "rename", "set",  "time", "type", "Ver",   "verify"};

// Where standard output went before redirect_output, and the file it goes to now.
struct RedirectionState {
    uint16_t file;  // handle of the open redirection file
    uint16_t saved; // duplicate of handle 1 as it was before
    int16_t active; // 1 between redirect_output and end_redirect
};

RedirectionState redirection_state;

// 0 when the last run_command asked for a redirection that could not be set up.
int16_t redirection_taken = 1;

// Set while command_found walks the road of run_command: nothing is started or printed, and
// finding a file (or the interpreter) counts as success.
int16_t probing = 0;

// The program files a search tries, numbered in the order it tries them. run_command searches
// before its redirection makes or empties a file, then starts from the candidate chosen there:
// the redirection's own target (I >I.EXE) is never the program of its line.
int16_t candidate_number = 0; // the candidate tried last
int16_t first_candidate = 0;  // candidates numbered below it are passed over
int16_t chosen_candidate = 0; // the candidate that started (or, while probing, would); 0: none
constexpr int16_t no_candidate = 0x7fff;

// The attributes of the files a program may be loaded from.
constexpr uint8_t program_attributes =
    attribute_normal | attribute_read_only | attribute_hidden | attribute_system;

enum Redirection : int16_t { redirect_none = 0, redirect_create = 1, redirect_append = 2 };

// One command line taken apart; every text lives in a work buffer.
struct ParsedCommand {
    char* text;          // program name, then the tail text: what the interpreter is given
    char* name;          // the program name without its extension
    char* tail;          // length byte, then a space and the arguments (no carriage return)
    char* target;        // file name of the redirection
    int16_t path_flag;   // 1 when the name holds a backslash or a colon
    int16_t redirection; // redirect_none, redirect_create or redirect_append
};

// Space and tab: what separates the name from its arguments.
bool is_space_or_tab(char c) {
    return c == ' ' || c == '\t';
}

// text := first count characters of source, terminated.
void put(char* text, const char* source, int16_t count) {
    copy_bytes(text, source, static_cast<uint16_t>(count));
    text[count] = 0;
}

// Adds a text at the end of another held in a work buffer, never beyond its room.
void add(char* text, const char* more) {
    int16_t n = string_length(text);
    for (int16_t i = 0; more[i] && n < expand_limit; ++i)
        text[n++] = more[i];
    text[n] = 0;
}

// A message and a line end through the current output path (not while probing).
void print_line(const char* text) {
    if (probing) return;
    print_plain(text);
    print_plain("\r\n");
}

// A blank at either end of a redirection's target: space, tab, carriage return, line feed.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// target := text without its blanks at either end, as it stands: the line it comes from was
// expanded once already.
void trim_target(char* target, const char* text) {
    int16_t start = 0;
    int16_t end = string_length(text);
    while (start < end && is_blank(text[start]))
        ++start;
    while (end > start && is_blank(text[end - 1]))
        --end;
    put(target, text + start, static_cast<int16_t>(end - start));
}

// Work buffers for every text of a parsed command, and its flags cleared.
void take_parts(ParsedCommand* command) {
    command->text = take_work_buffer();
    command->name = take_work_buffer();
    command->tail = take_work_buffer();
    command->target = take_work_buffer();
    command->path_flag = 0;
    command->redirection = redirect_none;
}

// The work buffers of a parsed command given back.
void give_parts(ParsedCommand* command) {
    give_work_buffer(command->target);
    give_work_buffer(command->tail);
    give_work_buffer(command->name);
    give_work_buffer(command->text);
}

// Splits an expanded command line into redirection, name, tail and command text.
void parse_command(const char* command_line, ParsedCommand* command) {
    char* line = take_work_buffer();
    expand_text(1, line, command_line);

    // The first ">" redirects, unless it is the line's last character: then it is text.
    int16_t length = string_length(line);
    for (int16_t i = 0; i < length; ++i) {
        if (line[i] != '>') continue;
        if (i + 1 == length) break;
        int16_t rest = static_cast<int16_t>(i + 1);
        command->redirection = redirect_create;
        if (line[rest] == '>') {
            command->redirection = redirect_append;
            ++rest;
        }
        trim_target(command->target, line + rest);
        line[i] = 0;
        break;
    }

    int16_t i = 0;
    while (is_space_or_tab(line[i]))
        ++i;
    int16_t start = i;
    while (line[i] && !is_space_or_tab(line[i]) && line[i] != '/')
        ++i;
    int16_t end = i;
    // The extension the user wrote is never used: the search tries its own. A dot before the
    // last backslash of the name belongs to a directory and stays; a colon after it does not
    // make it one (TOOL.:/X is TOOL with the extension ".:/X").
    int16_t dot = -1;
    for (int16_t k = start; k < end; ++k) {
        if (line[k] == '\\' || line[k] == ':') command->path_flag = 1;
        if (line[k] == '\\') {
            dot = -1;
        } else if (line[k] == '.' && dot < 0) {
            dot = k;
        }
    }
    if (dot >= 0) {
        while (line[i] && !is_space_or_tab(line[i]))
            ++i;
        end = dot;
    }
    put(command->name, line + start, static_cast<int16_t>(end - start));

    while (is_space_or_tab(line[i]))
        ++i;
    int16_t arguments = static_cast<int16_t>(string_length(line + i));
    if (arguments > tail_limit - 1) arguments = tail_limit - 1;
    command->tail[0] = 0;
    if (arguments > 0) {
        command->tail[0] = static_cast<char>(arguments + 1);
        command->tail[1] = ' ';
        put(command->tail + 2, line + i, arguments);
    }
    copy_bytes(command->text, command->name, static_cast<uint16_t>(string_length(command->name)));
    if (arguments > 0) add(command->text, command->tail + 1);
    give_work_buffer(line);
}

bool is_internal_command(const char* name) {
    for (const char* internal : internal_commands)
        if (compare_nocase(name, internal) == 0) return true;
    return false;
}

// Starts a program with a tail (length byte and text) and the top-level environment; 1 when it
// ran.
int16_t start_program(const char* path, const char* tail) {
    if (probing) return 1;
    char* prefix_tail = take_work_buffer();
    uint8_t length = static_cast<uint8_t>(tail[0]);
    copy_bytes(prefix_tail, tail, static_cast<uint16_t>(length + 1));
    prefix_tail[length + 1] = '\r';
    uint8_t exit_code = 0;
    uint16_t error = dos_execute(path, dos_top_environment(),
                                 reinterpret_cast<const uint8_t*>(prefix_tail), &exit_code);
    give_work_buffer(prefix_tail);
    return error == dos_ok;
}

// The interpreter named by COMSPEC with " /C " and the expanded command text; 1 when it ran.
int16_t interpret(const char* command_text) {
    const char* interpreter = find_env("COMSPEC");
    if (!interpreter || !interpreter[0]) return 0;
    if (probing) return 1;
    char* tail = take_work_buffer();
    char* text = take_work_buffer();
    char* program = take_work_buffer();
    copy_string(interpreter, program);
    put(tail + 1, " /C ", 4);
    expand_text(1, text, command_text);
    append_string(text, tail + 1);
    int16_t length = string_length(tail + 1);
    if (length > tail_limit) length = tail_limit;
    tail[0] = static_cast<char>(length);
    int16_t started = start_program(program, tail);
    give_work_buffer(program);
    give_work_buffer(text);
    give_work_buffer(tail);
    return started;
}

// path := path with its extension of up to three characters replaced by ext, or ext added.
void set_extension(char* path, const char* ext) {
    int16_t n = string_length(path);
    int16_t cut = n;
    for (int16_t k = n - 1; k >= 0 && k >= n - 4; --k) {
        if (path[k] == '\\') break;
        if (path[k] != '.') continue;
        bool double_dot = (k > 0 && path[k - 1] == '.') || path[k + 1] == '.';
        if (!double_dot) cut = k;
        break;
    }
    path[cut] = 0;
    add(path, ext);
}

// 1 when a program file of that path is there. A wildcard names no one program: DOS cannot
// load a program from a pattern, so a name or a PATH element holding "*" or "?" finds nothing;
// nor does a device's name (NUL, C:\LPT3.BAT), which the interpreter would read lines from.
// The line was expanded when it was read: the path is looked for as it will be started, not
// expanded again.
int16_t program_there(const char* path) {
    for (int16_t k = 0; path[k]; ++k)
        if (path[k] == '*' || path[k] == '?') return 0;
    return !names_device(path) && file_exists_as_named(path);
}

// 1 when a program can be loaded from that path: an empty file holds none, and DOS would run
// whatever memory holds in its place.
int16_t loadable_there(const char* path) {
    DosFoundFile found;
    return program_there(path) && dos_find_first(path, program_attributes, &found) == dos_ok &&
           found.size > 0;
}

// Numbers the next candidate of the search; 1 when it is to be tried.
int16_t next_candidate() {
    ++candidate_number;
    return candidate_number >= first_candidate;
}

// Notes the candidate that ran (or would); passes on whether it did.
int16_t chosen(int16_t started) {
    if (started) chosen_candidate = candidate_number;
    return started;
}

// Tries the path as .COM, .EXE and .BAT in that order; a .BAT goes to the interpreter with the
// command text. 1 when something ran.
int16_t search_here(const char* path, const char* command_text, const char* tail) {
    constexpr const char* extensions[] = {".COM", ".EXE", ".BAT"};
    char* candidate = take_work_buffer();
    int16_t found = 0;
    for (int16_t e = 0; e < 3 && !found; ++e) {
        if (!next_candidate()) continue;
        fill_bytes(candidate, 0, work_buffer_size);
        copy_bytes(candidate, path, static_cast<uint16_t>(string_length(path)));
        set_extension(candidate, extensions[e]);
        if (e < 2) {
            if (loadable_there(candidate)) found = chosen(start_program(candidate, tail));
            continue;
        }
        // An empty batch file is one that does nothing; the interpreter's outcome is the
        // search's.
        if (program_there(candidate)) found = chosen(interpret(command_text));
    }
    give_work_buffer(candidate);
    return found;
}

// directory := the current directory of a drive (letter) as a full path ending in a backslash.
int16_t drive_directory(char letter, char* directory) {
    char* current = take_work_buffer();
    uint8_t drive = static_cast<uint8_t>((letter | 0x20) - 'a' + 1);
    int16_t known = dos_current_directory(drive, current) == dos_ok;
    if (known) {
        directory[0] = letter;
        put(directory + 1, ":\\", 2);
        add(directory, current);
        if (current[0]) add(directory, "\\");
    }
    give_work_buffer(current);
    return known;
}

// Resolves an element ending in "\.." to the directory above the one before it; a root stays
// the root. Elements whose last directory is itself a dot form are left to the platform.
void resolve_parent(char* path) {
    int16_t k = static_cast<int16_t>(string_length(path) - 3);
    int16_t b = static_cast<int16_t>(k - 1);
    while (b >= 0 && path[b] != '\\')
        --b;
    int16_t last = b >= 0 ? static_cast<int16_t>(b + 1) : (k >= 2 && path[1] == ':') ? 2 : 0;
    if (path[last] == '.') return;
    path[k] = 0;
    if (k == 2 && path[1] == ':') {
        add(path, "\\"); // "C:\.." is C:\ itself
    } else if (b == 0 || (b == 2 && path[1] == ':')) {
        path[b + 1] = 0; // the parent is the root: its backslash stays
    } else if (b > 0) {
        path[b] = 0;
    } else if (k > 2 && path[1] == ':') {
        path[2] = 0; // "C:DIR\..": the current directory of C
    } else if (k > 0) {
        path[0] = 0; // "DIR\..": the current directory
    } else {
        add(path, "\\"); // "\..": the root
    }
}

// One element of PATH, its two dot forms resolved ("C:." the current directory of C, "...\.."
// the parent of the directory before it), joined with the name.
void path_candidate(const char* element, int16_t length, const char* name, char* path) {
    fill_bytes(path, 0, work_buffer_size);
    put(path, element, length);
    if (length == 3 && path[1] == ':' && path[2] == '.') {
        if (!drive_directory(path[0], path)) path[2] = 0;
    } else if (length >= 3 && path[length - 1] == '.' && path[length - 2] == '.' &&
               path[length - 3] == '\\') {
        resolve_parent(path);
    }
    int16_t n = string_length(path);
    bool drive_alone = n == 2 && path[1] == ':';
    if (n > 0 && path[n - 1] != '\\' && !drive_alone) add(path, "\\");
    add(path, name);
}

// The search along PATH for a name without drive; 1 when something ran.
int16_t search_path(const char* name, const char* command_text, const char* tail) {
    const char* value = find_env("PATH");
    if (!value) {
        if (!probing) dos_write_stdout("Path not found.\r\n", 17);
        return 0;
    }
    char* path = take_work_buffer();
    int16_t found = 0;
    int16_t start = 0;
    while (!found) {
        int16_t end = start;
        while (value[end] && value[end] != ';')
            ++end;
        int16_t length = static_cast<int16_t>(end - start);
        // An empty element names no directory; one too long for a path names none either.
        if (length > 0 && length + string_length(name) + 1 < expand_limit) {
            path_candidate(value + start, length, name, path);
            found = search_here(path, command_text, tail);
        }
        if (!value[end]) break;
        start = static_cast<int16_t>(end + 1);
    }
    give_work_buffer(path);
    return found;
}

// What became of a command line.
enum Outcome : int16_t {
    not_runnable = 0,       // no program found, or none could be started
    ran = 1,                // a program or the interpreter ran (or, while probing, would)
    interpreter_failed = 2, // COMSPEC unset or its program not started: nothing is said
};

Outcome through_interpreter(const char* text) {
    return interpret(text) ? ran : interpreter_failed;
}

// Where the name of a parsed command leads: the interpreter, a start, or the searches.
Outcome dispatch(const ParsedCommand* command) {
    const char* name = command->name;
    int16_t length = string_length(name);
    const char* text = command->text;
    const char* tail = command->tail;
    if (command->path_flag && name[1] != ':') return through_interpreter(text);
    if (command->path_flag && length == 2) return through_interpreter(name);
    if (command->path_flag && name[2] == '\\') {
        // A full path is first started as written, then searched with the extensions.
        if (next_candidate() && loadable_there(name) && chosen(start_program(name, tail)))
            return ran;
        return search_here(name, text, tail) ? ran : not_runnable;
    }
    if (command->path_flag) {
        char* path = take_work_buffer();
        int16_t found = 0;
        if (drive_directory(name[0], path)) {
            add(path, name + 2);
            found = search_here(path, text, tail);
        }
        give_work_buffer(path);
        return found || search_path(name + 2, text, tail) ? ran : not_runnable;
    }
    // A line of blanks has nothing to search for; a line that begins with a "/" has an empty
    // name and arguments, and is searched like any other.
    if (length == 0 && tail[0] == 0) return not_runnable;
    if (is_internal_command(name)) return through_interpreter(text);
    if (search_here(name, text, tail)) return ran;
    return search_path(name, text, tail) ? ran : not_runnable;
}

} // namespace

void run_command(const char* command_line, int16_t launcher) {
    // Only the platform's load-and-execute service exists to start a program with.
    (void)launcher;
    ParsedCommand command;
    take_parts(&command);
    parse_command(command_line, &command);
    // The search decides before the redirection makes or empties a file; the run then starts
    // from the candidate it chose, or tries none.
    probing = 1;
    candidate_number = 0;
    chosen_candidate = 0;
    dispatch(&command);
    probing = 0;
    first_candidate = chosen_candidate ? chosen_candidate : no_candidate;
    redirection_taken = 1;
    if (command.redirection != redirect_none) {
        redirect_output(command.target, command.redirection == redirect_append);
        redirection_taken = redirection_state.active;
    }
    candidate_number = 0;
    Outcome outcome = dispatch(&command);
    first_candidate = 0;
    if (outcome == not_runnable) {
        print_plain("Unable to run ");
        print_plain(command.text);
        print_plain("\r\n");
    }
    if (command.redirection != redirect_none) end_redirect();
    give_parts(&command);
}

int16_t last_redirection_taken() {
    return redirection_taken;
}

int16_t command_found(const char* command_line) {
    ParsedCommand command;
    take_parts(&command);
    parse_command(command_line, &command);
    probing = 1;
    candidate_number = 0;
    int16_t found = dispatch(&command) == ran;
    probing = 0;
    give_parts(&command);
    return found;
}

void redirect_output(const char* file_name, int16_t append) {
    if (redirection_state.active) end_redirect(); // one at a time: the earlier one ends here
    char* name = take_work_buffer();
    copy_string(file_name, name);
    int16_t n = string_length(name);
    if (n > 0 && name[n - 1] == ':') name[n - 1] = 0;
    uint16_t file = 0;
    uint16_t error;
    // The name came expanded with its line: whether to append is asked of the file that is then
    // opened, not of the one a second expansion would name.
    if (append && file_exists_as_named(name)) {
        uint32_t end = 0;
        error = dos_open_file(name, access_write, &file);
        if (error == dos_ok) dos_seek_file(file, seek_from_end, 0, &end);
    } else {
        error = dos_create_file(name, attribute_normal, &file);
    }
    give_work_buffer(name);
    if (error != dos_ok) {
        print_line("Unable to redirect.");
        return;
    }
    uint16_t saved = 0;
    if (dos_duplicate_handle(stdout_handle, &saved) != dos_ok) {
        dos_close_file(file);
        print_line("Unable to redirect: Dup failed.");
        return;
    }
    if (dos_force_handle(file, stdout_handle) != dos_ok) {
        dos_close_file(saved);
        dos_close_file(file);
        print_line("Unable to redirect: DOS call failed.");
        return;
    }
    redirection_state = {file, saved, 1};
}

void end_redirect() {
    if (!redirection_state.active) return;
    dos_force_handle(redirection_state.saved, stdout_handle);
    dos_close_file(redirection_state.saved);
    dos_close_file(redirection_state.file);
    redirection_state.active = 0;
}

void run_via_interpreter(const char* command_text) {
    interpret(command_text);
}
