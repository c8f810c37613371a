// dosbat, the DOS command interpreter of the Linux target.
//
// A line goes through the phases in the order of the files: input.cpp reads it (a batch file, the
// /C text, standard input), expand.cpp replaces its percent signs, redirect.cpp takes its ">",
// ">>" and "<" apart and sets them up, commands.cpp looks its first word up in the table of
// internal commands (files.cpp and the rest of commands.cpp hold them), batch.cpp evaluates
// IF, GOTO, CALL, FOR and SHIFT, and search.cpp finds and starts a program as DOS does. Every
// name goes through the host backend's DOS-name mapping, as the programs' names do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- State ---------------------------------------------------------------------------------

// One batch file being run: where it is and the words it was started with.
struct BatchFile {
    std::string name;               // DOS name of the file, as found
    std::vector<std::string> words; // %0 (the name as written), then the arguments
    size_t shift = 0;               // how many SHIFTs have moved the words
    uint32_t offset = 0;            // byte offset of the next line to read
    bool echo_before = true;        // the echo state when it was started, given back at its end
    uint32_t moved = 0;             // the jump count at its last GOTO or taking another's place
};

// The interpreter's program-wide state.
struct Shell {
    std::vector<std::string> environment; // NAME=value entries, in order of definition
    std::vector<BatchFile> batches;       // the batch files running; CALL stacks them
    bool echo_on = true;                  // batch lines are shown before they run
    bool in_for = false;                  // a FOR is running its command (FOR cannot nest)
    bool leave = false;                   // EXIT was given
    int error_level = 0;                  // exit code of the last program run
    uint32_t jumps = 0;                   // GOTOs and batch changes so far
    uint32_t breaks = 0;                  // batch jobs ended by Ctrl-C so far
    uint32_t change_points = 0;           // programs run, output into files, key waits
    uint32_t name_changes = 0;            // commands that replace, rename or remove files
    int files_written = 0; // ">" files of the lines running (a CALLed file runs inside its line)
    int output = 1; // where the interpreter writes: standard output, or the ">" file of the line
};

// Set by Ctrl-C at the keyboard while commands are read by hand (see main.cpp).
extern volatile int break_pressed;

extern Shell shell;

// A failure of one command: its DOS message; thrown by fail, caught by run_line.
struct CommandFailure {
    std::string message; // printed followed by CR LF; empty prints nothing
};

// ---- Output and the one error path (commands.cpp) ------------------------------------------

// Writes text to the output of the line (standard output unless redirected).
void put_text(const std::string& text);
// Writes text and CR LF.
void say(const std::string& text);
// One key from standard input, read at once from a terminal without showing it; 0 at the end of
// the input.
char read_key();
// Ends the command with a DOS message; redirections of the line are undone on the way out.
[[noreturn]] void fail(const std::string& message);

// ---- Input (input.cpp) ------------------------------------------------------------------------

// The next line of a batch file, without its line end; false at its end (or a Ctrl-Z), and with
// *missing (when given) set when the file is no longer there to be read.
bool read_batch_line(BatchFile& batch, std::string* line, bool* missing = nullptr);
// Closes the batch file kept open between its lines (it is opened again when read).
void close_batch_file();
// A file (the host's device and inode) was written where it is: when it is the batch file kept
// open, that is read anew.
void batch_file_written(uint64_t device, uint64_t inode);
// Byte offset just after the label line named (":LABEL"), searched from the start of the file;
// false when there is none.
bool find_label(const BatchFile& batch, const std::string& label, uint32_t* offset);
// The prompt as PROMPT gives it ($P$G when unset).
std::string prompt_text();
// A line typed (or piped) on standard input, after the prompt when prompt is set; false at its
// end.
bool read_console_line(std::string* line, bool prompt);

// ---- Environment and % expansion (expand.cpp) ----------------------------------------------

// The value of an environment variable (name compared regardless of case); false when unset.
bool find_variable(const std::string& name, std::string* value);
// The most the environment holds, as DOS's: its entries, each ended by a zero, and one more zero.
constexpr size_t environment_room = 32768;
// Sets a variable (the name upper-cased as DOS does); an empty value removes it. False, and the
// environment as it was, when the entry would take the environment past environment_room.
bool set_variable(const std::string& name, const std::string& value);
// A batch line with %0..%9, %NAME% and %% replaced as DOS does in batch files.
std::string expand_batch_line(const std::string& line, const BatchFile& batch);
// Upper-cases the letters a to z.
std::string upper(std::string text);
// Whether two texts are equal regardless of case.
bool same_nocase(const std::string& a, const std::string& b);
// The text without leading and trailing blanks and tabs.
std::string trim(const std::string& text);
// Splits at blanks, tabs, commas, semicolons and equals signs; a quoted part stays one word with
// its quotes unless quotes_join is false (a batch file's parameters: a quote is a character like
// any other, so "six seven" gives "six and seven").
std::vector<std::string> split_words(const std::string& text, bool quotes_join = true);
// A word without the quotes around it.
std::string unquote(const std::string& word);

// ---- Redirection (redirect.cpp) ----------------------------------------------------------------

// The redirections written in a line.
struct Redirection {
    std::string output; // target of ">" or ">>", empty for none
    bool append = false;
    std::string input; // source of "<", empty for none
};

// Takes ">", ">>" and "<" with their names out of a line (outside quotes); the last of each
// kind counts.
std::string cut_redirection(const std::string& line, Redirection* redirection);

// Standard input and output moved for the length of one command line and put back however it
// ends. Output goes to shell.output, which a program started gets as its standard output.
class RedirectionScope {
  public:
    explicit RedirectionScope(const Redirection& redirection);
    ~RedirectionScope();
    RedirectionScope(const RedirectionScope&) = delete;
    RedirectionScope& operator=(const RedirectionScope&) = delete;

  private:
    int saved_output_ = -1; // shell.output before the line's, when it has one
    int saved_input_ = -1;
    bool file_ = false; // the output goes into a file (not a device), this one:
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
};

// ---- Internal commands and dispatch (commands.cpp) ------------------------------------------

// Runs one command line typed, given after /C, or read from a batch file (already expanded).
void run_line(const std::string& line);
// Runs a command whose redirection is already set up: an internal command, a drive change or a
// program.
void run_command_text(const std::string& text);

// ---- Files and directories (files.cpp) ------------------------------------------------------

void command_copy(const std::string& arguments);
void command_del(const std::string& arguments);
void command_type(const std::string& arguments);
void command_cd(const std::string& arguments);
void command_md(const std::string& arguments);
void command_rd(const std::string& arguments);
void command_ren(const std::string& arguments);
void command_dir(const std::string& arguments);
// "D:" alone: the drive becomes current.
void change_drive(const std::string& word);
// Whether a DOS name (wildcards allowed) names a file that exists (NUL in a directory counts).
bool name_exists(const std::string& dos_name);
// The names of the files a pattern with wildcards matches, as a DOS search gives them.
std::vector<std::string> find_names(const std::string& pattern);

// ---- Batch evaluation (batch.cpp) -----------------------------------------------------------

void command_if(const std::string& arguments);
void command_goto(const std::string& arguments);
void command_call(const std::string& arguments);
void command_for(const std::string& arguments);
void command_shift(const std::string& arguments);
// Starts a batch file: with call set it runs on top of the current one, which goes on after it;
// otherwise it takes the current one's place.
void start_batch(const std::string& dos_name, const std::string& written_name,
                 const std::string& arguments, bool call);
// Runs the batch files started until only depth of them are left (or EXIT).
void run_batches(size_t depth);

// ---- Program search and start (search.cpp) --------------------------------------------------

// Finds a program as DOS does (current directory or the directory written, then PATH; .COM, .EXE,
// .BAT) and runs it with the arguments; false when nothing was found.
bool run_program(const std::string& name, const std::string& arguments, bool call);
// Starts a host program found for a DOS program name with the command tail and waits for its end;
// returns its exit code, or -1 when it could not be started.
int start_program(const std::string& dos_path, const std::string& tail);
