// Evaluation of batch files: the line loop with its echo and "@", and IF, GOTO, CALL, FOR and
// SHIFT. A batch file started without CALL takes the place of the one that started it; CALL runs
// the new one to its end before the caller goes on.
#include "standins/shell/shell.h"

#include "platform/platform.h"

#include <cstdlib>

namespace {

// How many batch files may run inside one another through CALL: DOS keeps a record in its memory
// for each, and a file that calls itself without end meets the end of that memory.
constexpr size_t call_depth_limit = 250;

// The full DOS name of a file (drive, directory from the root), so that a batch file is still
// found after a CD or a drive change inside it.
std::string full_name(const std::string& name) {
    std::string rest = name;
    uint8_t drive = dos_current_drive();
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = static_cast<uint8_t>(upper(rest.substr(0, 1))[0] - 'A');
        rest = rest.substr(2);
    }
    std::string out = std::string(1, static_cast<char>('A' + drive)) + ":";
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) return out + rest;
    char directory[80] = "";
    dos_current_directory(static_cast<uint8_t>(drive + 1), directory);
    out += "\\";
    if (*directory) out += std::string(directory) + "\\";
    return out + rest;
}

// A word of an IF condition: a quoted part (with its quotes) or a run up to a blank or "=".
std::string condition_word(const std::string& text, size_t* at) {
    size_t i = text.find_first_not_of(" \t", *at);
    if (i == std::string::npos) {
        *at = text.size();
        return std::string();
    }
    std::string word;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == '=')) break;
        word += c;
    }
    *at = i;
    return word;
}

std::string rest_after(const std::string& text, size_t at) {
    return at >= text.size() ? std::string() : trim(text.substr(at));
}

void run_batch_line(const std::string& raw) {
    std::string line = expand_batch_line(raw, shell.batches.back());
    std::string text = trim(line);
    if (text.empty() || text[0] == ':') return;
    bool quiet = text[0] == '@';
    if (quiet) text = trim(text.substr(1));
    if (text.empty()) return;
    if (shell.echo_on && !quiet) put_text("\r\n" + prompt_text() + text + "\r\n");
    run_line(text);
}

// The batch file running ends: the echo state is the one from before it started, as DOS keeps
// it in the record of each batch file.
void end_batch() {
    shell.echo_on = shell.batches.back().echo_before;
    shell.batches.pop_back();
}

// Replaces every "%V" of the FOR variable in a command by a value.
std::string substitute(const std::string& command, char variable, const std::string& value) {
    std::string out;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == variable) {
            out += value;
            ++i;
        } else {
            out += command[i];
        }
    }
    return out;
}

// Where a FOR runs: the batch file it is a line of (none at the prompt) and that file's last jump.
struct ForPlace {
    size_t depth;    // how many batch files run, the FOR's own the last
    uint32_t moved;  // its batch file's jump count when it started
    uint32_t breaks; // the batch jobs broken off before it
};

ForPlace for_place() {
    size_t depth = shell.batches.size();
    return {depth, depth ? shell.batches.back().moved : 0, shell.breaks};
}

// Whether a FOR stops: its batch file jumped, ended or gave way to another (at the prompt: a
// batch file started), or the batch job was broken off; what a batch file it CALLs does in itself
// does not stop it.
bool moved_on(const ForPlace& place) {
    if (shell.breaks != place.breaks || shell.batches.size() != place.depth) return true;
    return place.depth > 0 && shell.batches[place.depth - 1].moved != place.moved;
}

} // namespace

void command_if(const std::string& arguments) {
    std::string text = trim(arguments);
    size_t at = 0;
    bool negate = false;
    std::string word = condition_word(text, &at);
    if (same_nocase(word, "NOT")) {
        negate = true;
        word = condition_word(text, &at);
    }
    bool holds;
    if (same_nocase(word, "ERRORLEVEL")) {
        std::string number = condition_word(text, &at);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            fail("Syntax error");
        holds = shell.error_level >= atoi(number.c_str());
    } else if (same_nocase(word, "EXIST")) {
        std::string name = condition_word(text, &at);
        if (name.empty()) fail("Syntax error");
        holds = name_exists(unquote(name));
    } else {
        // a==b, blanks allowed around the signs; the words compare exactly, quotes included.
        size_t signs = text.find_first_not_of(" \t", at);
        if (word.empty() || signs == std::string::npos || text.compare(signs, 2, "==") != 0)
            fail("Syntax error");
        at = signs + 2;
        std::string other = condition_word(text, &at);
        holds = word == other;
    }
    std::string command = rest_after(text, at);
    if (command.empty()) fail("Syntax error");
    if (holds != negate) run_command_text(command);
}

void command_goto(const std::string& arguments) {
    if (shell.batches.empty()) return; // at the prompt GOTO has nothing to jump in
    std::string label = trim(arguments);
    if (!label.empty() && label[0] == ':') label = label.substr(1);
    label = label.substr(0, label.find_first_of(" \t+=,;"));
    uint32_t offset;
    if (label.empty() || !find_label(shell.batches.back(), label, &offset)) {
        end_batch(); // the batch file ends where its label is missing
        fail("Label not found");
    }
    shell.batches.back().offset = offset;
    shell.batches.back().moved = ++shell.jumps;
}

void command_call(const std::string& arguments) {
    std::string text = trim(arguments);
    if (text.empty()) return;
    size_t end = text.find_first_of(" \t/");
    std::string name = text.substr(0, end);
    std::string rest = end == std::string::npos ? std::string() : text.substr(end);
    if (!run_program(name, rest, true)) fail("Bad command or file name");
}

void command_for(const std::string& arguments) {
    std::string text = trim(arguments);
    // %V IN (set) DO command
    if (text.size() < 2 || text[0] != '%' || text[1] == '%' || text[1] == ' ') fail("Syntax error");
    char variable = text[1];
    size_t at = 2;
    std::string in = condition_word(text, &at);
    size_t open = text.find_first_not_of(" \t", at);
    if (!same_nocase(in, "IN") || open == std::string::npos || text[open] != '(')
        fail("Syntax error");
    size_t close = text.find(')', open);
    if (close == std::string::npos) fail("Syntax error");
    std::string set = text.substr(open + 1, close - open - 1);
    at = close + 1;
    std::string doing = condition_word(text, &at);
    std::string command = rest_after(text, at);
    if (!same_nocase(doing, "DO") || command.empty()) fail("Syntax error");
    if (shell.in_for) fail("FOR cannot be nested");

    // The values: a name with wildcards stands for the files it matches, each with the directory
    // written; any other word for itself.
    std::vector<std::string> values;
    for (const std::string& item : split_words(set)) {
        if (item.find_first_of("*?") == std::string::npos) {
            values.push_back(item);
            continue;
        }
        std::string name = unquote(item);
        size_t slash = name.find_last_of("\\/:");
        std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
        // A host name that holds a sign which splits words (DOS holds none) would reach the
        // command as other names than the one found: such a name is not offered. A directory
        // written in quotes because it holds one stays in quotes.
        constexpr const char* splitting = " \t,;=+\"";
        bool quote = directory.find_first_of(splitting) != std::string::npos;
        for (const std::string& found : find_names(name)) {
            if (found.find_first_of(splitting) != std::string::npos) continue;
            values.push_back(quote ? "\"" + directory + found + "\"" : directory + found);
        }
    }
    // A value is put into the command as one word; it is never read again for redirection or
    // percent signs, so nothing a file name holds can become a command of its own.
    shell.in_for = true;
    ForPlace place = for_place();
    for (const std::string& value : values) {
        if (shell.leave || moved_on(place)) break;
        try {
            run_command_text(substitute(command, variable, value));
        } catch (const CommandFailure& failure) {
            if (!failure.message.empty()) say(failure.message);
        }
    }
    shell.in_for = false;
}

void command_shift(const std::string&) {
    if (shell.batches.empty()) return;
    BatchFile& batch = shell.batches.back();
    if (batch.shift < batch.words.size()) ++batch.shift;
}

void start_batch(const std::string& dos_name, const std::string& written_name,
                 const std::string& arguments, bool call) {
    if (call && shell.batches.size() >= call_depth_limit) fail("Insufficient memory");
    BatchFile batch;
    batch.name = full_name(dos_name);
    batch.words.push_back(written_name);
    for (const std::string& word : split_words(arguments, false))
        batch.words.push_back(word);
    batch.echo_before = shell.echo_on;
    if (call || shell.batches.empty()) {
        size_t depth = shell.batches.size();
        shell.batches.push_back(batch);
        if (call) run_batches(depth);
        return;
    }
    batch.echo_before = shell.batches.back().echo_before; // it takes the place of the other
    batch.moved = ++shell.jumps;
    shell.batches.back() = batch;
}

// Ctrl-C during a batch file: DOS asks whether to end it (and every batch file that called it,
// and a FOR that called one).
void ask_to_terminate() {
    break_pressed = 0;
    for (;;) {
        put_text("\r\nTerminate batch job (Y/N)? ");
        break_pressed = 0;
        char c = read_key();
        if (c == 0) c = 'Y'; // no one there to answer
        if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
            say(std::string(1, c));
            if (c == 'y' || c == 'Y') {
                while (!shell.batches.empty())
                    end_batch();
                ++shell.breaks; // a FOR that called one of them stops with it
            }
            return;
        }
    }
}

void run_batches(size_t depth) {
    bool was_in_for = shell.in_for;
    shell.in_for = false; // a batch file CALLed from a FOR may have a FOR of its own
    while (!shell.leave && shell.batches.size() > depth) {
        if (break_pressed) {
            ask_to_terminate();
            continue;
        }
        std::string line;
        bool missing = false;
        if (!read_batch_line(shell.batches.back(), &line, &missing)) {
            if (missing) say("Batch file missing");
            end_batch();
            continue;
        }
        run_batch_line(line);
    }
    shell.in_for = was_in_for;
    if (shell.batches.empty()) close_batch_file();
}
