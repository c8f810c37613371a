// The cleaner's control file, previewed: the cleaner's own reading of it (its reports printed as
// it prints them), the settings it yields, the command lines it would run, and per drive what our
// DISK would list there. Nothing is run and nothing is written; the starting drive is current
// again at the end.
#include "checker/checker.h"

#include "platform/platform.h"
#include "services/system/bytes.h"
#include "services/system/runtime.h"
#include "standins/disk/disk.h"
#include "tidysweep/cleaner.h"

Cleaner cleaner;

namespace {

constexpr int16_t tail_room = 126;

// The command tail the cleaner would have been started with: the words from first on.
uint8_t cleaner_tail[tail_room + 2];

int16_t worst;

void worse(int16_t finding) {
    if (finding > worst) worst = finding;
}

void set_cleaner_words(int16_t first) {
    uint16_t n = 0;
    char* word = take_work_buffer();
    for (int16_t k = first; k <= 9; ++k) {
        command_word(word, k);
        uint16_t length = static_cast<uint16_t>(string_length(word));
        if (length == 0) break;
        if (n + 1 + length > tail_room) break;
        cleaner_tail[1 + n++] = ' ';
        copy_bytes(cleaner_tail + 1 + n, word, length);
        n = static_cast<uint16_t>(n + length);
    }
    give_work_buffer(word);
    cleaner_tail[0] = static_cast<uint8_t>(n);
    cleaner_tail[1 + n] = '\r';
    program_context.command_tail = cleaner_tail;
}

void show_list(const char* title, StringArray list, int16_t count) {
    say(title);
    if (count == 0) say("<WHITE>none");
    for (int16_t k = 1; k <= count; ++k) {
        if (k > 1) say(", ");
        say_text(string_element(list, k));
    }
    end_line();
}

void show_settings() {
    show_list("  drives:      ", cleaner.drive_list, cleaner.drive_count);
    show_list("  extensions:  ", cleaner.extension_list, cleaner.extension_count);
    say("  DISK:        ");
    say_text(cleaner.input_path);
    end_line();
    say("  batch file:  ");
    say_text(cleaner.output_path);
    end_line();
    say("  test mode:   ");
    say(cleaner.test_mode ? "<YELLOW>on: batch files written, nothing erased"
                          : "off: files erased");
    end_line();
}

// The cleaner's stop for a drive whose batch file it did not write, as it prints it.
void say_stop() {
    say("<RED>  the cleaner would stop with");
    end_line();
    say("<RED>  YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
    end_line();
}

// 1 when the ">" of a drive's DISK command could make its batch file; else says why not.
int16_t batch_file_makeable(const char* drive) {
    StringValue name = {};
    StringValue expanded = {};
    batch_file_name(name, drive);
    expand_text(1, expanded, name);
    uint16_t error = dos_check_create(expanded);
    if (error == dos_ok) return 1;
    say("<RED>  the batch file ");
    say_text(expanded);
    say("<RED> cannot be made:");
    end_line();
    if (error == dos_access_denied)
        say("<RED>  a directory, a link or a file that may not be replaced has its name");
    else
        say("<RED>  no such drive or directory, or a name DOS refuses");
    end_line();
    if (string_length(drive) != 1) {
        say("<RED>  (*DISK names a drive by its letter alone: C, not C:)");
        end_line();
    }
    return 0;
}

// The command lines of the pass, in order; 0 when the cleaner would stop at one of them.
int16_t show_commands(const char* start) {
    for (int16_t n = 1; n <= cleaner.drive_count; ++n) {
        const char* drive = string_element(cleaner.drive_list, n);
        say("<WHITE>  (make ");
        say_text(drive);
        say("<WHITE>: current)");
        end_line();
        if (cleaner.extension_count > 0 && !batch_file_named_plainly(drive)) {
            StringValue name = {};
            batch_file_name(name, drive);
            say("<RED>  the batch file ");
            say_text(name);
            say("<RED> holds a percent sign or a tilde that the runner would expand again,");
            end_line();
            say("<RED>  ends in a colon it would drop, or names a device (PRN, COM1), so DISK's");
            end_line();
            say("<RED>  list would not go into it: the cleaner would stop with");
            end_line();
            say("<RED>  YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
            end_line();
            return 0;
        }
        for (int16_t m = 1; m <= cleaner.extension_count; ++m) {
            if (!build_disk_command(n, m)) {
                say("<RED>  a DISK command line of drive ");
                say_text(drive);
                say("<RED> would be longer than 121 characters: the cleaner would stop with");
                end_line();
                say("<RED>  YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
                end_line();
                return 0;
            }
            say("  ");
            say_text(string_element(cleaner.command_table, n));
            end_line();
        }
        if (cleaner.extension_count > 0 && !batch_file_makeable(drive)) {
            if (!cleaner.test_mode) {
                say_stop();
                return 0;
            }
            say("<RED>  so DISK's list would go to the screen, and no batch file be written");
            end_line();
            worse(finding_warning);
        }
        if (cleaner.test_mode) continue;
        if (cleaner.extension_count == 0) {
            say("<RED>  no *PARM record: the erase run of a batch file this run did not write "
                "would "
                "not be run; the cleaner would stop with");
            end_line();
            say("<RED>  YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
            end_line();
            return 0;
        }
        if (!batch_file_runnable(drive)) {
            say("<RED>  the erase command would not start the batch file DISK writes (a name");
            end_line();
            say("<RED>  without .BAT or with a blank, or a program of its name beside it): the");
            end_line();
            say("<RED>  cleaner would stop with");
            end_line();
            say("<RED>  YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
            end_line();
            return 0;
        }
        StringValue line = {};
        batch_file_name(line, drive);
        if (!place_private(line)) {
            say("<RED>  another user could change or replace the batch file in its directory");
            end_line();
            say("<RED>  before it runs, so it would not be run;");
            end_line();
            say_stop();
            return 0;
        }
        erase_command(line, drive);
        say("  ");
        say_text(line);
        end_line();
    }
    say("<WHITE>  (make ");
    say_text(start);
    say("<WHITE> current again)");
    end_line();
    return 1;
}

void show_disk_line(const char* line) {
    say("  ");
    say_text(line);
    end_line();
}

// What DISK would list on every drive: its arguments are those of the pass's command lines.
void show_listings(const char* start) {
    disk_output = show_disk_line;
    for (int16_t n = 1; n <= cleaner.drive_count; ++n) {
        StringValue drive = {};
        assign_string(drive, string_element(cleaner.drive_list, n));
        append_string(":", drive);
        end_line();
        say("<YELLOW>DISK WOULD LIST ON ");
        say_text(drive);
        end_line();
        if (!select_drive(drive)) {
            say("<RED>  the drive cannot be made current: DISK would list the current drive");
            end_line();
            worse(finding_warning);
        }
        for (int16_t m = 1; m <= cleaner.extension_count; ++m) {
            if (!build_disk_command(n, m)) break;
            const char* line = string_element(cleaner.command_table, n);
            int16_t from = static_cast<int16_t>(string_length(cleaner.input_path));
            int16_t to = from;
            while (line[to] && !(line[to] == ' ' && line[to + 1] == '>'))
                ++to;
            disk_run(line + from, static_cast<uint16_t>(to - from));
        }
    }
    select_drive(start);
    disk_output = nullptr;
}

// Each record ended by a carriage return without a line feed; returns how many there are.
int16_t warn_lone_returns() {
    TextFile file = {};
    if (!open_text_file(cleaner.control_name, "r", &file)) return 0;
    StringValue record = {};
    int16_t found = 0;
    for (uint32_t number = 1; !at_end_of_file(&file) && read_line(record, &file); ++number) {
        if (!ended_by_lone_return(&file)) continue;
        ++found;
        say("<RED>RECORD ");
        say_number(number, 1);
        say("<RED> ENDS IN A CARRIAGE RETURN WITHOUT A LINE FEED: WHAT FOLLOWS IS THE NEXT ONE");
        end_line();
    }
    close_text_file(&file);
    return found;
}

// The cleaner's reports in a check are shown among the checker's own, and go to no start-up's
// log.
const CleanerHooks check_hooks = {nullptr};

} // namespace

int16_t check_sweep(int16_t first_word) {
    set_cleaner_words(first_word);
    cleaner.hooks = &check_hooks;
    cleaner.drive_list = allocate_string_array(list_limit);
    cleaner.extension_list = allocate_string_array(list_limit);
    expand_text(0, cleaner.control_name, "%1");
    say("<YELLOW>CONTROL FILE ");
    say_text(cleaner.control_name);
    end_line();
    end_line();
    say("<YELLOW>THE CLEANER'S REPORTS");
    end_line();
    int16_t stop = read_control_file();
    if (stop >= 0) {
        say("<RED>THE CLEANER WOULD STOP HERE WITH EXIT CODE ");
        say_number(static_cast<uint32_t>(stop), 1);
        end_line();
        return finding_stop;
    }
    // Only the pass uses the command lines: on DOS their room comes from the control file's.
    cleaner.command_table = allocate_string_array(list_limit);
    int16_t lone_returns = warn_lone_returns();
    if (cleaner.skipped_records || lone_returns) {
        worse(finding_warning);
    } else {
        say("none");
        end_line();
    }
    end_line();
    say("<YELLOW>SETTINGS");
    end_line();
    show_settings();
    end_line();
    say("<YELLOW>COMMAND LINES IT WOULD RUN");
    end_line();
    if (!require_disk()) return finding_stop;
    if (cleaner.drive_count == 0) {
        say("  none: no *DISK record");
        end_line();
    }
    StringValue start = {};
    current_drive(start);
    if (!show_commands(start)) return finding_stop;
    if (cleaner.test_mode) {
        say("<YELLOW>  test run: NO FILESDELETED: TESTMODE!!!!");
        end_line();
    }
    show_listings(start);
    return worst;
}
