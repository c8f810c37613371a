// Cases of the command runner, shared by the host tests, the DOS batch writer and the check
// program that runs them on both targets (command_check.cpp).
//
// Every case runs on the same tree of drive C: (command_fixture), with HERE as the current
// directory, SHOWVAR=shown in the environment, and PATH and COMSPEC as the case says. The
// programs of the tree are copies of the test program SHOWARGS, which writes its name, its tail
// and SHOWVAR; the recorder interpreter C:\SHOWARGS.COM shows what reached the interpreter.
#pragma once

#include <cstdint>

// One file of the tree, its name from the root of drive C: (or D: when it begins with "D:").
struct FixtureFile {
    const char* name; // e.g. "HERE\\LOCAL.COM"
    const char* text; // its bytes; nullptr: a copy of the test program
};

inline constexpr FixtureFile command_fixture[] = {
    {"HERE\\LOCAL.COM", nullptr},
    {"HERE\\BOTH.COM", nullptr},
    {"HERE\\BOTH.EXE", nullptr},
    {"HERE\\ONLYEXE.EXE", nullptr},
    {"HERE\\ONLYBAT.BAT", "@ECHO ran ONLYBAT %1 %2\r\n"},
    {"HERE\\SRC.TXT", "copied text\r\n"},
    {"HERE\\TOOLS\\TOOLPROG.COM", nullptr},
    {"BIN\\PATHPROG.COM", nullptr},
    {"UP\\UPPROG.COM", nullptr},
    {"UP\\SUB\\KEEP.TXT", "keep\r\n"},
    {"ROOTPROG.COM", nullptr},
    {"D:DPROG.COM", nullptr}, // on drive D:, whose root is a directory of its own
    {"HERE\\EMPTY.COM", ""},  // an empty file holds no program
    {"HERE\\SKIP.COM", ""},
    {"HERE\\SKIP.EXE", nullptr},
    {"HERE\\EMPTYBAT.BAT", ""}, // an empty batch file does nothing
};

// The directories of the tree, parents first.
inline constexpr const char* command_directories[] = {"HERE", "HERE\\TOOLS", "BIN", "UP",
                                                      "UP\\SUB"};

// What COMSPEC holds during a case.
enum CommandShell : uint8_t {
    shell_recorder, // C:\SHOWARGS.COM, which shows the tail it was given
    shell_none,     // not set
    shell_platform, // the platform's interpreter: COMMAND.COM on DOS, dosbat on the host
};

// Where a case runs.
enum CommandTargets : uint8_t {
    on_both,
    on_dos,  // needs the platform's COMMAND.COM
    on_host, // about the host's name mapping or its host programs
};

struct CommandCase {
    const char* name;       // stable name of the case
    const char* line;       // the command line handed to run_command (or command_found)
    const char* path;       // the value of PATH; nullptr: not set
    CommandShell shell;     // what COMSPEC holds
    const char* file;       // a file in HERE that the case looks at afterwards; nullptr: none
    const char* before;     // that file's bytes before the run; nullptr: it does not exist
    uint8_t probe;          // 1: command_found is asked, and "FOUND 0" or "FOUND 1" printed
    CommandTargets targets; // where it runs
    uint8_t on_drive_d = 0; // 1: drive D: is current (and C:'s current directory is its root);
                            // 2: drive D: is current, and HERE the current directory of C:
};

inline constexpr const char* bin_path = "C:\\BIN";

// A text of 130 characters: longer than an expansion keeps.
#define COMMAND_LONG_TEXT                                                                          \
    "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"                     \
    "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijkl"

inline constexpr CommandCase command_cases[] = {
    // Name, tail and command text.
    {"local_program", "LOCAL a", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"two_blanks_become_one", "LOCAL  a", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"tail_as_written", "LOCAL a  b ", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"leading_blanks_and_tab", "  \tLOCAL\ta", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"name_only", "local", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"name_then_blanks", "LOCAL   ", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"slash_begins_arguments", "LOCAL/X y", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"extension_dropped_with_slash", "LOCAL.X/Y z", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    // A colon after the dot keeps no directory: the extension goes up to the blank.
    {"colon_after_dot_full_path", "C:\\ROOTPROG.:/X y", nullptr, shell_recorder, nullptr, nullptr,
     0, on_both},
    {"colon_after_dot_without_drive", "LOCAL.:/X y", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"expanded_line", "LOCAL ~65%SHOWVAR% %%", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"long_line_cut", "LOCAL " COMMAND_LONG_TEXT, bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"last_character_gt_is_text", "LOCAL a>", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"blanks_only", "   ", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"empty_line", "", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"blanks_only_path_unset", " \t ", nullptr, shell_recorder, nullptr, nullptr, 0, on_both},
    {"slash_without_name_is_searched", " /X", nullptr, shell_recorder, nullptr, nullptr, 0,
     on_both},

    // The extensions, in their order.
    {"exe_finds_com_first", "BOTH.EXE a", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"only_exe", "ONLYEXE", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"bat_through_interpreter", "ONLYBAT one two", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"bat_without_interpreter", "ONLYBAT one", bin_path, shell_none, nullptr, nullptr, 0, on_both},

    // Internal commands.
    {"copy_in_capitals", "COPY SRC.TXT DST.TXT", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"copy_mixed_case", "CoPy  SRC.TXT  DST.TXT", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"ver_in_small_letters", "ver", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"dir_with_slash", "dir/w", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"echo_is_searched", "echo hello", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"interpreter_text_cut", "copy " COMMAND_LONG_TEXT, bin_path, shell_recorder, nullptr, nullptr,
     0, on_both},
    {"comspec_unset", "copy SRC.TXT DST.TXT", bin_path, shell_none, nullptr, nullptr, 0, on_both},

    // Paths and drives.
    {"backslash_without_drive", "\\BIN\\PATHPROG x", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"dot_dot_without_drive", "..\\BIN\\PATHPROG", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"drive_alone", "c: x", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"full_path", "C:\\BIN\\PATHPROG a", nullptr, shell_recorder, nullptr, nullptr, 0, on_both},
    {"full_path_extension_dropped", "C:\\BIN\\PATHPROG.EXE", nullptr, shell_recorder, nullptr,
     nullptr, 0, on_both},
    {"full_path_dot_directory", "C:\\UP\\SUB\\..\\UPPROG", nullptr, shell_recorder, nullptr,
     nullptr, 0, on_both},
    {"full_path_missing", "C:\\BIN\\NOPE a", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"drive_and_name_current_directory", "C:LOCAL x", nullptr, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"drive_and_name_then_path", "C:PATHPROG x", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"drive_and_name_missing", "C:NOPE", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},

    // The search along PATH.
    {"path_program", "PATHPROG x", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"path_second_element", "PATHPROG", "C:\\NONE;C:\\BIN", shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"path_element_with_backslash_end", "PATHPROG", "C:\\BIN\\", shell_recorder, nullptr, nullptr,
     0, on_both},
    {"path_empty_elements", "PATHPROG", ";;C:\\BIN;", shell_recorder, nullptr, nullptr, 0, on_both},
    {"path_parent_form", "UPPROG", "C:\\UP\\SUB\\..", shell_recorder, nullptr, nullptr, 0, on_both},
    {"path_root_parent_form", "PATHPROG", "C:\\NONE;\\BIN\\..;C:\\BIN", shell_recorder, nullptr,
     nullptr, 0, on_both},
    {"path_drive_dot_form", "PATHPROG", "C:.;C:\\BIN", shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"path_relative_element", "TOOLPROG", "TOOLS", shell_recorder, nullptr, nullptr, 0, on_both},
    {"path_drive_alone", "PATHPROG", "C:;C:\\BIN", shell_recorder, nullptr, nullptr, 0, on_both},
    {"path_not_found", "MISSING a", "C:\\NONE", shell_recorder, nullptr, nullptr, 0, on_both},
    {"path_unset", "MISSING", nullptr, shell_recorder, nullptr, nullptr, 0, on_both},
    {"path_unset_found_here", "LOCAL", nullptr, shell_recorder, nullptr, nullptr, 0, on_both},

    // Redirection.
    {"missing_program_redirected", "MISSING a > NEWOUT.TXT", bin_path, shell_recorder, "NEWOUT.TXT",
     nullptr, 0, on_both},
    {"append_to_existing", "LOCAL x >>APPEND.TXT", bin_path, shell_recorder, "APPEND.TXT",
     "old line\r\n", 0, on_both},
    {"append_creates", "LOCAL x >> FRESH.TXT", bin_path, shell_recorder, "FRESH.TXT", nullptr, 0,
     on_both},
    {"create_empties", "LOCAL >OLD.TXT", bin_path, shell_recorder, "OLD.TXT",
     "an old file that is longer than anything the program writes into it\r\n"
     "an old file that is longer than anything the program writes into it\r\n",
     0, on_both},
    {"redirect_target_trimmed", "LOCAL y >   TRIMMED.TXT   ", bin_path, shell_recorder,
     "TRIMMED.TXT", nullptr, 0, on_both},
    {"redirect_to_nul_with_colon", "LOCAL > NUL:", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"interpreter_redirected", "copy SRC.TXT DST.TXT > INTER.TXT", bin_path, shell_recorder,
     "INTER.TXT", nullptr, 0, on_both},
    {"redirect_unusable", "LOCAL > NONE\\X.TXT", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"redirect_target_ends_at_blank", "LOCAL z>OUT3.TXT extra", bin_path, shell_recorder,
     "OUT3.TXT", nullptr, 0, on_both},
    // The line is expanded once: ">" creates and ">>" appends to the file left of "~~".
    {"create_target_expanded_once", "LOCAL y >~~NEW.TXT", bin_path, shell_recorder, "~NEW.TXT",
     nullptr, 0, on_both},
    {"append_target_expanded_once", "LOCAL x >>~~APP.TXT", bin_path, shell_recorder, "~APP.TXT",
     "old line\r\n", 0, on_both},

    // Another drive current.
    {"current_drive_searched_first", "DPROG", nullptr, shell_recorder, nullptr, nullptr, 0, on_both,
     1},
    {"path_drive_dot_other_drive", "ROOTPROG x", "C:.", shell_recorder, nullptr, nullptr, 0,
     on_both, 1},
    {"drive_and_name_other_drive", "C:ROOTPROG", nullptr, shell_recorder, nullptr, nullptr, 0,
     on_both, 1},
    {"other_drive_not_searched", "ROOTPROG", "C:\\NONE", shell_recorder, nullptr, nullptr, 0,
     on_both, 1},
    {"path_drive_dot_other_drive_directory", "LOCAL x", "C:.", shell_recorder, nullptr, nullptr, 0,
     on_both, 2},
    {"path_drive_alone_other_drive_directory", "LOCAL", "C:", shell_recorder, nullptr, nullptr, 0,
     on_both, 2},
    {"drive_and_name_other_drive_directory", "C:LOCAL y", nullptr, shell_recorder, nullptr, nullptr,
     0, on_both, 2},

    // Whether a line would run, asked without running it.
    {"found_here", "LOCAL", bin_path, shell_recorder, nullptr, nullptr, 1, on_both},
    {"found_along_path", "PATHPROG /T", bin_path, shell_recorder, nullptr, nullptr, 1, on_both},
    {"found_full_path", "C:\\BIN\\PATHPROG", nullptr, shell_recorder, nullptr, nullptr, 1, on_both},
    {"found_bat", "ONLYBAT", bin_path, shell_recorder, nullptr, nullptr, 1, on_both},
    {"found_internal", "copy a b", bin_path, shell_recorder, nullptr, nullptr, 1, on_both},
    {"not_found", "MISSING > PROBE.TXT", bin_path, shell_recorder, "PROBE.TXT", nullptr, 1,
     on_both},
    {"not_found_path_unset", "MISSING", nullptr, shell_recorder, nullptr, nullptr, 1, on_both},
    {"internal_without_interpreter", "copy a b", bin_path, shell_none, nullptr, nullptr, 1,
     on_both},

    // A wildcard names no one program: nothing is found, nothing is started.
    {"wildcard_name_not_run", "LOC*L a", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"wildcard_name_not_found", "LOC?L", bin_path, shell_recorder, nullptr, nullptr, 1, on_both},
    {"wildcard_full_path_not_run", "C:\\BIN\\PATHPRO? a", nullptr, shell_recorder, nullptr, nullptr,
     0, on_both},
    {"wildcard_full_path_not_found", "C:\\BIN\\PATH*", nullptr, shell_recorder, nullptr, nullptr, 1,
     on_both},
    {"wildcard_drive_and_name_not_run", "C:LOC*", nullptr, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"wildcard_path_element_not_run", "PATHPROG x", "*:.", shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"wildcard_path_element_not_found", "PATHPROG", "*:.", shell_recorder, nullptr, nullptr, 1,
     on_both},

    // A device's name, in any directory and with any extension, names no program.
    {"device_not_run", "NUL a", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"device_full_path_not_found", "C:\\NUL.BAT /X", nullptr, shell_recorder, nullptr, nullptr, 1,
     on_both},

    // The line is expanded once: what is left of a "~~" is looked for as it is started.
    {"tilde_left_by_expansion_not_run", "C:\\~~ROOTPROG a", nullptr, shell_recorder, nullptr,
     nullptr, 0, on_both},
    {"tilde_left_by_expansion_not_found", "C:\\~~ROOTPROG", nullptr, shell_recorder, nullptr,
     nullptr, 1, on_both},
    {"path_element_not_expanded_not_run", "PATHPROG x", "C:\\BIN~", shell_recorder, nullptr,
     nullptr, 0, on_both},
    {"path_element_not_expanded_not_found", "PATHPROG", "C:\\BIN~", shell_recorder, nullptr,
     nullptr, 1, on_both},

    // The search decides before the redirection makes or empties a file, and an empty file is
    // no program: the line's own target is not started.
    {"redirection_target_not_started", "MADE1 >MADE1.EXE", bin_path, shell_recorder, "MADE1.EXE",
     nullptr, 0, on_both},
    {"redirection_target_batch_not_run", "MADE2 >MADE2.BAT", bin_path, shell_recorder, "MADE2.BAT",
     nullptr, 0, on_both},
    {"empty_program_not_started", "EMPTY a", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_both},
    {"empty_program_not_found", "EMPTY", bin_path, shell_recorder, nullptr, nullptr, 1, on_both},
    {"empty_com_passed_over", "SKIP x", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},
    {"empty_batch_file_runs", "EMPTYBAT", bin_path, shell_recorder, nullptr, nullptr, 0, on_both},

    // The platform's own interpreter.
    {"copy_copies", "copy SRC.TXT COPIED.TXT", bin_path, shell_platform, "COPIED.TXT", nullptr, 0,
     on_both},
    {"copy_output_to_nul", "COPY SRC.TXT NULLED.TXT >NUL", bin_path, shell_platform, "NULLED.TXT",
     nullptr, 0, on_both},
    {"bat_runs", "ONLYBAT one two", bin_path, shell_platform, nullptr, nullptr, 0, on_both},
    {"bat_output_redirected", "onlybat.bat one two>>BATOUT.TXT", bin_path, shell_platform,
     "BATOUT.TXT", "before\r\n", 0, on_both},

    // The host's program names.
    {"host_program_without_extension", "HOSTPROG a", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_host},
    {"host_script_gets_words", "SCRIPT a  b", bin_path, shell_recorder, nullptr, nullptr, 0,
     on_host},
};

inline constexpr uint16_t command_case_count = sizeof command_cases / sizeof command_cases[0];
