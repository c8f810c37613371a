// What the command runner's cases (command_cases.h) leave behind, the same on both targets: the
// standard output of the case and the bytes of the file it names. Host tests only.
#pragma once

#include "tests/cases/command_cases.h"

#include <map>
#include <optional>
#include <string>

// Supplies the expected results of the command runner's cases, looked up by case name. Three small
// builders, shown, recorded and unable, compose the texts that recur, so an entry gives just the
// program name, tail or command text that matters to its case. command_expectations puts these
// texts into one constant map, built on its first call and shared by later callers. Each entry
// pairs the expected standard output with the expected content of the case's file, and redirection
// shows up as text moving from the first to the second.
struct CommandExpected {
    // An empty string is not the same as nullopt: it demands that nothing reached standard output,
    // as in "comspec_unset". Only "copy_copies" uses nullopt here, and it relies on the file
    // alone.
    std::optional<std::string> output; // standard output; nullopt: not looked at
    // The {} that ends most table entries makes this nullopt, just like the std::nullopt written
    // out in "not_found". A file that should exist but hold no bytes would need "" instead.
    std::optional<std::string> file;   // the case's file; nullopt: it must not exist
};

// What SHOWARGS writes when it runs under a name with a tail.
inline std::string shown(const std::string& name, const std::string& tail) {
    // The tail goes between the brackets unchanged, so a caller must pass its leading blank too:
    // name "LOCAL.COM" with tail " a" gives "TAIL [ a]", and an empty tail gives "TAIL []". The
    // SHOWVAR line is fixed, so every case built on this text also expects that value.
    return "SHOWARGS " + name + "\r\nTAIL [" + tail + "]\r\nSHOWVAR [shown]\r\n";
}

// What the recorder interpreter writes for a command text.
inline std::string recorded(const std::string& text) {
    // The recorder's output has the same form as that of any SHOWARGS run, with the four
    // characters " /C " ahead of the command text: "ver" becomes "TAIL [ /C ver]". Blanks and
    // letter case in the text are kept, which is how "copy_mixed_case" can tell "CoPy" and its
    // double blank apart.
    return shown("SHOWARGS.COM", " /C " + text);
}

// Takes the command text as the message should repeat it, including a trailing blank left by a
// redirection cut, as in "MISSING a ".
inline std::string unable(const std::string& text) {
    // The blank after "run" belongs to the message, so it stays even when the text is empty, and
    // the text " /X" leaves two blanks in a row.
    return "Unable to run " + text + "\r\n";
}

// Entries are ordered by name, not as written below, so iterating does not follow the table's
// grouping. Keys must be unique: a repeated name raises no error, and just one of its entries
// survives.
inline const std::map<std::string, CommandExpected>& command_expectations() {
    // Declared ahead of the table because the table's initialisers cut pieces from it. In
    // "long_line_cut", 5 characters of LOCAL, a blank and 122 of this text make 128; in
    // "interpreter_text_cut", "copy " takes 5 of the 121, leaving 116 for this text. It must be
    // longer than those pieces, since substr returns a shorter string whole and the case would no
    // longer show a cut.
    static const std::string long_text = COMMAND_LONG_TEXT;
    // Each entry reads name, then output, then file. Texts are joined in the order they are
    // written: "path_unset" expects "Path not found." before the unable message, and
    // "append_to_existing" expects the old line to stay ahead of the new output. Line ends count
    // as well: "host_script_gets_words" ends in a bare "\n", the other non-empty texts in "\r\n".
    static const std::map<std::string, CommandExpected> table = {
        {"local_program", {shown("LOCAL.COM", " a"), {}}},
        {"two_blanks_become_one", {shown("LOCAL.COM", " a"), {}}},
        {"tail_as_written", {shown("LOCAL.COM", " a  b "), {}}},
        {"leading_blanks_and_tab", {shown("LOCAL.COM", " a"), {}}},
        {"name_only", {shown("LOCAL.COM", ""), {}}},
        {"name_then_blanks", {shown("LOCAL.COM", ""), {}}},
        {"slash_begins_arguments", {shown("LOCAL.COM", " /X y"), {}}},
        {"extension_dropped_with_slash", {shown("LOCAL.COM", " z"), {}}},
        {"colon_after_dot_full_path", {shown("ROOTPROG.COM", " y"), {}}},
        // The colon makes the name a path without a drive, for the interpreter.
        {"colon_after_dot_without_drive", {recorded("LOCAL y"), {}}},
        {"expanded_line", {shown("LOCAL.COM", " Ashown "), {}}},
        // The expansion keeps 128 characters: the name, a blank and 122 of the argument.
        {"long_line_cut", {shown("LOCAL.COM", " " + long_text.substr(0, 122)), {}}},
        {"last_character_gt_is_text", {shown("LOCAL.COM", " a>"), {}}},
        {"blanks_only", {unable(""), {}}},
        {"empty_line", {unable(""), {}}},
        {"blanks_only_path_unset", {unable(""), {}}},
        // An empty name with arguments: the search runs (and finds nothing) as for any name.
        {"slash_without_name_is_searched", {"Path not found.\r\n" + unable(" /X"), {}}},
        {"exe_finds_com_first", {shown("BOTH.COM", " a"), {}}},
        {"only_exe", {shown("ONLYEXE.EXE", ""), {}}},
        {"bat_through_interpreter", {recorded("ONLYBAT one two"), {}}},
        {"bat_without_interpreter", {unable("ONLYBAT one"), {}}},
        {"copy_in_capitals", {recorded("COPY SRC.TXT DST.TXT"), {}}},
        {"copy_mixed_case", {recorded("CoPy SRC.TXT  DST.TXT"), {}}},
        {"ver_in_small_letters", {recorded("ver"), {}}},
        {"dir_with_slash", {recorded("dir /w"), {}}},
        {"echo_is_searched", {unable("echo hello"), {}}},
        // " /C " and at most 121 characters of the command text.
        {"interpreter_text_cut", {recorded(("copy " + long_text).substr(0, 121)), {}}},
        {"comspec_unset", {"", {}}},
        {"backslash_without_drive", {recorded("\\BIN\\PATHPROG x"), {}}},
        {"dot_dot_without_drive", {recorded("..\\BIN\\PATHPROG"), {}}},
        {"drive_alone", {recorded("c:"), {}}},
        {"full_path", {shown("PATHPROG.COM", " a"), {}}},
        {"full_path_extension_dropped", {shown("PATHPROG.COM", ""), {}}},
        {"full_path_dot_directory", {shown("UPPROG.COM", ""), {}}},
        {"full_path_missing", {unable("C:\\BIN\\NOPE a"), {}}},
        {"drive_and_name_current_directory", {shown("LOCAL.COM", " x"), {}}},
        {"drive_and_name_then_path", {shown("PATHPROG.COM", " x"), {}}},
        {"drive_and_name_missing", {unable("C:NOPE"), {}}},
        {"path_program", {shown("PATHPROG.COM", " x"), {}}},
        {"path_second_element", {shown("PATHPROG.COM", ""), {}}},
        {"path_element_with_backslash_end", {shown("PATHPROG.COM", ""), {}}},
        {"path_empty_elements", {shown("PATHPROG.COM", ""), {}}},
        {"path_parent_form", {shown("UPPROG.COM", ""), {}}},
        {"path_root_parent_form", {shown("PATHPROG.COM", ""), {}}},
        {"path_drive_dot_form", {shown("PATHPROG.COM", ""), {}}},
        {"path_relative_element", {shown("TOOLPROG.COM", ""), {}}},
        {"path_drive_alone", {shown("PATHPROG.COM", ""), {}}},
        {"path_not_found", {unable("MISSING a"), {}}},
        {"path_unset", {"Path not found.\r\n" + unable("MISSING"), {}}},
        {"path_unset_found_here", {shown("LOCAL.COM", ""), {}}},
        // The line is cut at the ">": the blank before it belongs to the tail.
        {"missing_program_redirected", {"", unable("MISSING a ")}},
        {"append_to_existing", {"", "old line\r\n" + shown("LOCAL.COM", " x ")}},
        {"append_creates", {"", shown("LOCAL.COM", " x ")}},
        {"create_empties", {"", shown("LOCAL.COM", "")}},
        {"redirect_target_trimmed", {"", shown("LOCAL.COM", " y ")}},
        {"redirect_to_nul_with_colon", {"", {}}},
        {"interpreter_redirected", {"", recorded("copy SRC.TXT DST.TXT ")}},
        {"redirect_target_ends_at_blank", {"", shown("LOCAL.COM", " z")}},
        {"create_target_expanded_once", {"", shown("LOCAL.COM", " y ")}},
        {"append_target_expanded_once", {"", "old line\r\n" + shown("LOCAL.COM", " x ")}},
        {"redirect_unusable", {"Unable to redirect.\r\n" + shown("LOCAL.COM", ""), {}}},
        {"current_drive_searched_first", {shown("DPROG.COM", ""), {}}},
        {"path_drive_dot_other_drive", {shown("ROOTPROG.COM", " x"), {}}},
        {"drive_and_name_other_drive", {shown("ROOTPROG.COM", ""), {}}},
        {"other_drive_not_searched", {unable("ROOTPROG"), {}}},
        {"path_drive_dot_other_drive_directory", {shown("LOCAL.COM", " x"), {}}},
        {"path_drive_alone_other_drive_directory", {shown("LOCAL.COM", ""), {}}},
        {"drive_and_name_other_drive_directory", {shown("LOCAL.COM", " y"), {}}},
        {"found_here", {"FOUND 1\r\n", {}}},
        {"found_along_path", {"FOUND 1\r\n", {}}},
        {"found_full_path", {"FOUND 1\r\n", {}}},
        {"found_bat", {"FOUND 1\r\n", {}}},
        {"found_internal", {"FOUND 1\r\n", {}}},
        {"not_found", {"FOUND 0\r\n", std::nullopt}},
        {"not_found_path_unset", {"FOUND 0\r\n", {}}},
        {"internal_without_interpreter", {"FOUND 0\r\n", {}}},
        {"wildcard_name_not_run", {unable("LOC*L a"), {}}},
        {"wildcard_name_not_found", {"FOUND 0\r\n", {}}},
        {"wildcard_full_path_not_run", {unable("C:\\BIN\\PATHPRO? a"), {}}},
        {"wildcard_full_path_not_found", {"FOUND 0\r\n", {}}},
        {"wildcard_drive_and_name_not_run", {"Path not found.\r\n" + unable("C:LOC*"), {}}},
        {"wildcard_path_element_not_run", {unable("PATHPROG x"), {}}},
        {"wildcard_path_element_not_found", {"FOUND 0\r\n", {}}},
        {"device_not_run", {unable("NUL a"), {}}},
        {"device_full_path_not_found", {"FOUND 0\r\n", {}}},
        {"tilde_left_by_expansion_not_run", {unable("C:\\~ROOTPROG a"), {}}},
        {"tilde_left_by_expansion_not_found", {"FOUND 0\r\n", {}}},
        {"path_element_not_expanded_not_run", {unable("PATHPROG x"), {}}},
        {"path_element_not_expanded_not_found", {"FOUND 0\r\n", {}}},
        {"redirection_target_not_started", {"", unable("MADE1")}},
        {"redirection_target_batch_not_run", {"", unable("MADE2")}},
        {"empty_program_not_started", {unable("EMPTY a"), {}}},
        {"empty_program_not_found", {"FOUND 0\r\n", {}}},
        {"empty_com_passed_over", {shown("SKIP.EXE", " x"), {}}},
        {"empty_batch_file_runs", {recorded("EMPTYBAT"), {}}},
        {"copy_copies", {std::nullopt, "copied text\r\n"}},
        {"copy_output_to_nul", {"", "copied text\r\n"}},
        {"bat_runs", {"ran ONLYBAT one two\r\n", {}}},
        {"bat_output_redirected", {"", "before\r\nran ONLYBAT one two\r\n"}},
        {"host_program_without_extension", {shown("HOSTPROG", " a"), {}}},
        {"host_script_gets_words", {"2:a:b\n", {}}},
    };
    // Returning a reference is sound because the map is static and lives until the program ends.
    return table;
}
