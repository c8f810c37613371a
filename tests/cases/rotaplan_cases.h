// Data files for the scheduler and what a run makes of them, shared by the host tests and the
// DOS run. Texts use LF; dos_lines gives them CR LF.
#pragma once

#include <string>
#include <utility>
#include <vector>

inline std::string dos_lines(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

inline const std::string worked_example = "*DAILY 01-10-1995\n"
                                          "ECHO daily job\n"
                                          "*WEEKLY 1-3-1995\n"
                                          "ECHO weekly job\n"
                                          "*MONTHLY 12-31-1994\n"
                                          "ECHO monthly job\n"
                                          "*YEARLY 06-01-1995\n"
                                          "ECHO yearly job\n"
                                          "*DATE 01-09-1995\n"
                                          "ECHO one-time job\n"
                                          "*END\n"
                                          "ECHO never copied\n"
                                          "*PASS\n"
                                          "ECHO every run\n";

// The worked example's next version: what ROTAPLAN.TMP and, after the copy, ROTAPLAN.DAT hold.
inline const std::string worked_example_next = "*DAILY    01-11-1995\n"
                                               "ECHO daily job\n"
                                               "*WEEKLY    01-17-1995\n"
                                               "ECHO weekly job\n"
                                               "*MONTHLY    01-31-1995\n"
                                               "ECHO monthly job\n"
                                               "*YEARLY 06-01-1995\n"
                                               "ECHO yearly job\n"
                                               "*OLD    01-09-1995\n"
                                               "ECHO one-time job\n"
                                               "*END\n"
                                               "ECHO never copied\n"
                                               "*PASS\n"
                                               "ECHO every run\n";

// After a run that did not update the data file: the last line of the message box, and all that
// ROTAPLAN.BAT holds (when the disk had room for it; otherwise it is empty).
inline const std::string no_job_run = "NO JOB RUN: THEY COME DUE AGAIN ON THE NEXT RUN";
inline const std::string telling_batch = dos_lines("ECHO ROTAPLAN.DAT NOT UPDATED: NO JOB RUN\n");

// A message line as the box shows it: its text and the attribute of its first visible character.
struct ShownLine {
    std::string text;
    std::string attribute; // "72": green on light grey
};

inline const std::vector<ShownLine> worked_example_box = {
    {" *DAILY PROCESSED!", "72"}, {" *WEEKLY PROCESSED!", "72"},    {" *MONTHLY PROCESSED!", "72"},
    {" *DATE PROCESSED!", "72"},  {" *DATE RESET TO *OLD!!", "74"}, {" *END FOUND", "72"},
    {" *PASS PROCESSED!", "72"}};

// One data file on one date, and what the run makes of it.
struct EdgeCase {
    const char* name;
    const char* date;
    std::string data;             // as written to ROTAPLAN.DAT, byte for byte
    std::string batch;            // ROTAPLAN.BAT expected
    std::string next;             // ROTAPLAN.TMP expected
    std::vector<std::string> log; // message-box lines expected, in order
};

// The cases the DOS run repeats (each run there takes about half a second).
inline bool runs_on_dos(const EdgeCase& c) {
    for (const char* name :
         {"ctrl_z_ends_the_data", "percent_and_tilde_sequences_kept", "line_feeds_alone",
          "long_lines_kept_whole_and_never_run_cut",
          "one_digit_part_with_other_separators_is_unreadable", "keyword_case_and_indentation",
          "end_with_blanks_is_keyword_tab_after_daily_is_job", "empty_lines", "path_in_a_job_line",
          "old_line_warns_and_is_off", "more_than_six_messages",
          "unreadable_dates_leave_the_line_and_its_section_off",
          "date_with_one_digit_parts_and_words_becomes_old", "ctrl_z_after_blanks_stays_a_line",
          "blanks_never_change_what_a_line_means", "values_reach_the_batch_as_they_are",
          "second_round_too_long_is_left_out", "keyword_spelt_with_tildes_written_back_as_read",
          "date_warning_shows_its_percent_signs"})
        if (c.name == std::string(name)) return true;
    return false;
}

// The PATH the cases run with.
constexpr const char* case_path = "/usr/bin:/bin";
// The other variables they run with: a short name as DOS paths hold them, and a value of tilde
// sequences.
inline const std::vector<std::pair<std::string, std::string>> case_variables = {
    {"SHORTNAME", "C:\\PROGRA~1\\TOOLS"}, {"TILDED", "~66~~"}};

inline const std::string long_job = "ECHO " + std::string(140, 'x');
inline const std::string long_comment = "REM " + std::string(200, 'y') + " %% ~65 end";

inline const EdgeCase edge_cases[] = {
    {"keyword_case_and_indentation",
     "1995-01-10",
     dos_lines("   *daily 01-10-1995\n\t  ECHO indented\n *PaSs\n"),
     dos_lines("ECHO indented\n"),
     dos_lines("*DAILY    01-11-1995\nECHO indented\n*PaSs\n"),
     {" *DAILY PROCESSED!", " *PASS PROCESSED!"}},
    {"end_with_blanks_is_keyword_tab_after_daily_is_job",
     "1995-01-10",
     dos_lines("*PASS\n*END   \nECHO a\n*PASS\n*END\t\nECHO b\n*PASS\n*DAILY\t01-10-1995\n"),
     dos_lines("*DAILY\t01-10-1995\n"),
     dos_lines("*PASS\n*END   \nECHO a\n*PASS\n*END\t\nECHO b\n*PASS\n*DAILY\t01-10-1995\n"),
     {" *PASS PROCESSED!", " *END FOUND", " *PASS PROCESSED!", " *END FOUND", " *PASS PROCESSED!"}},
    {"empty_lines",
     "1995-01-10",
     dos_lines("\n*PASS\n\nECHO x\n\n*END\n\n"),
     dos_lines("\nECHO x\n\n"),
     dos_lines("\n*PASS\n\nECHO x\n\n*END\n\n"),
     {" *PASS PROCESSED!", " *END FOUND"}},
    {"path_in_a_job_line",
     "1995-01-10",
     dos_lines("*PASS\nSET OLD=%PATH%\n"),
     dos_lines("SET OLD=/usr/bin:/bin\n"),
     dos_lines("*PASS\nSET OLD=%PATH%\n"),
     {" *PASS PROCESSED!"}},
    {"no_keywords",
     "1995-01-10",
     dos_lines("ECHO one\n   ECHO two\n"),
     "",
     dos_lines("ECHO one\nECHO two\n"),
     {}},
    {"empty_data_file", "1995-01-10", "", "", "", {}},
    {"ctrl_z_ends_the_data",
     "1995-01-10",
     dos_lines("*PASS\nECHO a\n\x1A*PASS\nECHO b\n"),
     dos_lines("ECHO a\n"),
     dos_lines("*PASS\nECHO a\n"),
     {" *PASS PROCESSED!"}},
    {"job_lines_before_the_first_keyword",
     "1995-01-10",
     dos_lines("ECHO early\n*PASS\nECHO on\n"),
     dos_lines("ECHO on\n"),
     dos_lines("ECHO early\n*PASS\nECHO on\n"),
     {" *PASS PROCESSED!"}},
    {"tomorrow_not_due_today_due",
     "1995-01-10",
     dos_lines("*DAILY 01-11-1995\nECHO later\n*DAILY 01-10-1995\nECHO now\n"),
     dos_lines("ECHO now\n"),
     dos_lines("*DAILY 01-11-1995\nECHO later\n*DAILY    01-11-1995\nECHO now\n"),
     {" *DAILY PROCESSED!"}},
    {"daily_five_days_late_runs_once",
     "1995-01-10",
     dos_lines("*DAILY 01-05-1995\nECHO d\n"),
     dos_lines("ECHO d\n"),
     dos_lines("*DAILY    01-11-1995\nECHO d\n"),
     {" *DAILY PROCESSED!"}},
    // Strides of whole periods land where single steps would.
    {"daily_and_weekly_thirty_years_late",
     "2026-12-22",
     dos_lines("*DAILY 01-10-1995\n*WEEKLY 1-3-1995\n*WEEKLY 12-15-2026\n"),
     "",
     dos_lines("*DAILY    12-23-2026\n*WEEKLY    12-29-2026\n*WEEKLY    12-29-2026\n"),
     {" *DAILY PROCESSED!", " *WEEKLY PROCESSED!", " *WEEKLY PROCESSED!"}},
    {"two_due_daily_sections",
     "1995-01-10",
     dos_lines("*DAILY 01-10-1995\nECHO a\n*DAILY 01-01-1995\nECHO b\n"),
     dos_lines("ECHO a\nECHO b\n"),
     dos_lines("*DAILY    01-11-1995\nECHO a\n*DAILY    01-11-1995\nECHO b\n"),
     {" *DAILY PROCESSED!", " *DAILY PROCESSED!"}},
    {"monthly_from_january_31",
     "1995-01-31",
     dos_lines("*MONTHLY 01-31-1995\n"),
     "",
     dos_lines("*MONTHLY    03-03-1995\n"),
     {" *MONTHLY PROCESSED!"}},
    {"monthly_from_january_31_leap_year",
     "1996-01-31",
     dos_lines("*MONTHLY 01-31-1996\n"),
     "",
     dos_lines("*MONTHLY    03-02-1996\n"),
     {" *MONTHLY PROCESSED!"}},
    {"monthly_across_the_year_end",
     "1995-01-20",
     dos_lines("*MONTHLY 12-15-1994\n"),
     "",
     dos_lines("*MONTHLY    02-15-1995\n"),
     {" *MONTHLY PROCESSED!"}},
    // Each step moves on from the step before: January 31, March 3, April 3, May 3.
    {"monthly_missed_months_step_from_each_result",
     "1995-04-15",
     dos_lines("*MONTHLY 01-31-1995\nECHO m\n"),
     dos_lines("ECHO m\n"),
     dos_lines("*MONTHLY    05-03-1995\nECHO m\n"),
     {" *MONTHLY PROCESSED!"}},
    {"every_period_across_the_year_end",
     "1995-12-31",
     dos_lines("*DAILY 12-31-1995\n*WEEKLY 12-27-1995\n*MONTHLY 12-31-1995\n*YEARLY 12-31-1995\n"),
     "",
     dos_lines("*DAILY    01-01-1996\n*WEEKLY    01-03-1996\n*MONTHLY    01-31-1996\n"
               "*YEARLY    12-31-1996\n"),
     {" *DAILY PROCESSED!", " *WEEKLY PROCESSED!", " *MONTHLY PROCESSED!", " *YEARLY PROCESSED!"}},
    {"february_28_in_a_leap_year",
     "1996-02-28",
     dos_lines("*DAILY 02-28-1996\n*WEEKLY 02-21-1996\n"),
     "",
     dos_lines("*DAILY    02-29-1996\n*WEEKLY    03-06-1996\n"),
     {" *DAILY PROCESSED!", " *WEEKLY PROCESSED!"}},
    {"february_28_in_a_common_year",
     "1995-02-28",
     dos_lines("*DAILY 02-28-1995\n*WEEKLY 02-21-1995\n"),
     "",
     dos_lines("*DAILY    03-01-1995\n*WEEKLY    03-07-1995\n"),
     {" *DAILY PROCESSED!", " *WEEKLY PROCESSED!"}},
    // The last day a date holds: the line cannot move on, so it stays and the user is told.
    {"no_next_date_after_2107",
     "2107-12-31",
     dos_lines("*DAILY 12-31-2107\nECHO d\n*YEARLY 06-01-2107\nECHO y\n*WEEKLY 01-01-2107\n"),
     dos_lines("ECHO d\nECHO y\n"),
     dos_lines("*DAILY 12-31-2107\nECHO d\n*YEARLY 06-01-2107\nECHO y\n*WEEKLY 01-01-2107\n"),
     {" *DAILY PROCESSED!", "LINE 1: NEXT DATE AFTER 2107: LINE KEPT", " *YEARLY PROCESSED!",
      "LINE 3: NEXT DATE AFTER 2107: LINE KEPT", " *WEEKLY PROCESSED!",
      "LINE 5: NEXT DATE AFTER 2107: LINE KEPT"}},
    {"yearly_leap_day",
     "1996-02-29",
     dos_lines("*YEARLY 02-29-1996\n"),
     "",
     dos_lines("*YEARLY    02-29-1997\n"),
     {" *YEARLY PROCESSED!"}},
    {"yearly_leap_day_not_due_on_february_28",
     "1997-02-28",
     dos_lines("*YEARLY 02-29-1997\n"),
     "",
     dos_lines("*YEARLY 02-29-1997\n"),
     {}},
    {"yearly_leap_day_due_on_march_1",
     "1997-03-01",
     dos_lines("*YEARLY 02-29-1997\nECHO y\n"),
     dos_lines("ECHO y\n"),
     dos_lines("*YEARLY    02-29-1998\nECHO y\n"),
     {" *YEARLY PROCESSED!"}},
    {"yearly_missed_years",
     "1999-07-01",
     dos_lines("*yearly 06-01-1995 birthday\n"),
     "",
     dos_lines("*YEARLY    06-01-2000\n"),
     {" *YEARLY PROCESSED!"}},
    {"date_with_one_digit_parts_and_words_becomes_old",
     "1995-01-10",
     dos_lines("*date 1-9-1995  tax   day  \nECHO once\n"),
     dos_lines("ECHO once\n"),
     dos_lines("*OLD    1-9-1995  tax   day\nECHO once\n"),
     {" *DATE PROCESSED!", " *DATE RESET TO *OLD!!"}},
    {"slashes_with_two_digit_parts",
     "1995-01-10",
     dos_lines("*WEEKLY 01/03/1995\nECHO w\n"),
     dos_lines("ECHO w\n"),
     dos_lines("*WEEKLY    01-17-1995\nECHO w\n"),
     {" *WEEKLY PROCESSED!"}},
    {"one_digit_day_then_month_form",
     "1995-01-10",
     dos_lines("*DAILY 01-9-1995\n*DAILY 1-09-1995\n"),
     "",
     dos_lines("*DAILY    01-11-1995\n*DAILY    01-11-1995\n"),
     {" *DAILY PROCESSED!", " *DAILY PROCESSED!"}},
    {"old_line_warns_and_is_off",
     "1995-01-10",
     dos_lines("*PASS\n*OLD    01-09-1995\nECHO x\n"),
     "",
     dos_lines("*PASS\n*OLD    01-09-1995\nECHO x\n"),
     {" *PASS PROCESSED!", "WARNING: OLD DATA PRESENT: *OLD DETECTED"}},
    {"more_than_six_messages",
     "1995-01-10",
     dos_lines("*PASS\n*END\n*PASS\n*END\n*PASS\n*END\n*PASS\n*END\n"),
     "",
     dos_lines("*PASS\n*END\n*PASS\n*END\n*PASS\n*END\n*PASS\n*END\n"),
     {" *PASS PROCESSED!", " *END FOUND", " *PASS PROCESSED!", " *END FOUND", " *PASS PROCESSED!",
      " *END FOUND", " *PASS PROCESSED!", " *END FOUND"}},
    // Without input every menu is abandoned (Escape at the end of the input).
    {"menus_without_input_are_abandoned",
     "1995-01-10",
     dos_lines("*PASS\n*CHOICE ONE TWO\nECHO c\nMENU ONE\nECHO m\n*PASS\n*read A B\nECHO r\n"),
     "",
     dos_lines("*PASS\n*CHOICE ONE TWO\nECHO c\nMENU ONE\nECHO m\n*PASS\n*read A B\nECHO r\n"),
     {" *PASS PROCESSED!", " *CHOICE PROCESSED!!", "PROBLEM WITH *CHOICE!!!", " *PASS PROCESSED!",
      " *READ PROCESSED!!", "PROBLEM WITH *READ!!!"}},
    // The user's own text stays in the data file: nothing is expanded on its way there.
    {"percent_and_tilde_sequences_kept",
     "1995-01-10",
     dos_lines(
         "*PASS\n  FOR %%F IN (*.TXT) DO TYPE %%F\nECHO ~65%PATH%\n*DATE 01-09-1995 %%x ~66\n"),
     dos_lines("FOR F IN (*.TXT) DO TYPE F\nECHO A/usr/bin:/bin\n"),
     dos_lines(
         "*PASS\nFOR %%F IN (*.TXT) DO TYPE %%F\nECHO ~65%PATH%\n*OLD    01-09-1995 %%x ~66\n"),
     {" *PASS PROCESSED!", " *DATE PROCESSED!", " *DATE RESET TO *OLD!!"}},
    {"line_feeds_alone",
     "1995-01-10",
     "*DAILY 01-10-1995\nECHO lf\n*END\n",
     dos_lines("ECHO lf\n"),
     dos_lines("*DAILY    01-11-1995\nECHO lf\n*END\n"),
     {" *DAILY PROCESSED!", " *END FOUND"}},
    {"last_line_ended_by_a_carriage_return_alone",
     "1995-01-10",
     "*PASS\r\nECHO last\r",
     dos_lines("ECHO last\n"),
     dos_lines("*PASS\nECHO last\n"),
     {" *PASS PROCESSED!"}},
    // Nothing is lost to the line limit, and nothing runs cut short.
    {"long_lines_kept_whole_and_never_run_cut",
     "1995-01-10",
     dos_lines(long_comment + "\n*PASS\n" + long_job + "\nECHO short\n*END\n  " + long_job + "\n"),
     dos_lines("ECHO short\n"),
     dos_lines(long_comment + "\n*PASS\n" + long_job + "\nECHO short\n*END\n" + long_job + "\n"),
     {"LINE 1 OVER 121 CHARACTERS: KEPT WHOLE", " *PASS PROCESSED!",
      "LINE 3 OVER 121 CHARACTERS: LEFT OUT OF ROTAPLAN.BAT!", " *END FOUND",
      "LINE 6 OVER 121 CHARACTERS: KEPT WHOLE"}},
    {"long_one_time_line_keeps_its_words",
     "1995-01-10",
     dos_lines("*DATE 01-10-1995 " + std::string(130, 'w') + "\n"),
     "",
     dos_lines("*OLD    01-10-1995 " + std::string(130, 'w') + "\n"),
     {" *DATE PROCESSED!", " *DATE RESET TO *OLD!!", "LINE 1 OVER 121 CHARACTERS: KEPT WHOLE"}},
    // A date the scheduler cannot read is not guessed at.
    {"unreadable_dates_leave_the_line_and_its_section_off",
     "1995-01-10",
     dos_lines("*DAILY 13-01-1995\nECHO a\n*DAILY 01-10-95\n*WEEKLY 1995-01-10\n*DAILY\n"
               "*MONTHLY 01-10-1979\n*YEARLY 01-32-1995\n*DATE 1/9/1995\n*DAILY 01-9/1995\n"
               "*DAILY tomorrow\n*DAILY 01-10-19950\n*DAILY 00-10-1995\nECHO b\n"),
     "",
     dos_lines("*DAILY 13-01-1995\nECHO a\n*DAILY 01-10-95\n*WEEKLY 1995-01-10\n*DAILY\n"
               "*MONTHLY 01-10-1979\n*YEARLY 01-32-1995\n*DATE 1/9/1995\n*DAILY 01-9/1995\n"
               "*DAILY tomorrow\n*DAILY 01-10-19950\n*DAILY 00-10-1995\nECHO b\n"),
     {"LINE 1: DATE NOT READABLE: 13-01-1995", "LINE 3: DATE NOT READABLE: 01-10-95",
      "LINE 4: DATE NOT READABLE: 1995-01-10",
      "LINE 5: DATE NOT READABLE: ", "LINE 6: DATE NOT READABLE: 01-10-1979",
      "LINE 7: DATE NOT READABLE: 01-32-1995", "LINE 8: DATE NOT READABLE: 1/9/1995",
      "LINE 9: DATE NOT READABLE: 01-9/1995", "LINE 10: DATE NOT READABLE: tomorrow",
      "LINE 11: DATE NOT READABLE: 01-10-19950", "LINE 12: DATE NOT READABLE: 00-10-1995"}},
    // Other separators only between two-digit parts: after a one-digit part both are hyphens.
    {"one_digit_part_with_other_separators_is_unreadable",
     "1995-01-10",
     dos_lines("*DAILY 01/9-1995\nECHO a\n*DAILY 0109-1995\n*DAILY 1-09/1995\n*DAILY 01.09 1995\n"
               "ECHO b\n"),
     dos_lines("ECHO b\n"),
     dos_lines("*DAILY 01/9-1995\nECHO a\n*DAILY 0109-1995\n*DAILY 1-09/1995\n"
               "*DAILY    01-11-1995\nECHO b\n"),
     {"LINE 1: DATE NOT READABLE: 01/9-1995", "LINE 3: DATE NOT READABLE: 0109-1995",
      "LINE 4: DATE NOT READABLE: 1-09/1995", " *DAILY PROCESSED!"}},
    // A Ctrl-Z after blanks is text, and stays so: the line keeps its blanks in the data file
    // (without them the Ctrl-Z would end the data for every later run), and it is no job, since
    // it would end ROTAPLAN.BAT where it stands.
    {"ctrl_z_after_blanks_stays_a_line",
     "1995-01-10",
     dos_lines("*PASS\nECHO a\n  \x1A"
               "EOF marker\n*PASS\nECHO b\n"),
     dos_lines("ECHO a\nECHO b\n"),
     dos_lines("*PASS\nECHO a\n  \x1A"
               "EOF marker\n*PASS\nECHO b\n"),
     {" *PASS PROCESSED!", "LINE 3: CTRL-Z IN A JOB: LEFT OUT OF ROTAPLAN.BAT!",
      " *PASS PROCESSED!"}},
    // Blanks beyond what a line holds neither cut a job nor hide a keyword, in this run or the
    // next: trailing blanks after a command, 200 leading blanks before a keyword, a tilde and
    // blanks (which expand to blanks) before one, 50 leading blanks before a job of 100.
    {"blanks_never_change_what_a_line_means",
     "1995-01-10",
     dos_lines("*PASS\nECHO hello" + std::string(120, ' ') + "\n" + std::string(200, ' ') +
               "*END\nECHO off\n~" + std::string(130, ' ') + "*PASS\n" + std::string(50, ' ') +
               "ECHO " + std::string(95, 'j') + "\n"),
     dos_lines("ECHO hello" + std::string(111, ' ') + "\nECHO " + std::string(95, 'j') + "\n"),
     dos_lines("*PASS\nECHO hello" + std::string(120, ' ') + "\n*END\nECHO off\n~" +
               std::string(130, ' ') + "*PASS\nECHO " + std::string(95, 'j') + "\n"),
     {" *PASS PROCESSED!", " *END FOUND", " *PASS PROCESSED!"}},
    // What a variable brings in reaches ROTAPLAN.BAT as it is; the user's own text is expanded
    // twice ("~~65" is A).
    {"values_reach_the_batch_as_they_are",
     "1995-01-10",
     dos_lines("*PASS\nPATH %SHORTNAME%;C:\\BIN\nECHO %TILDED% ~~65 %%x\n"),
     dos_lines("PATH C:\\PROGRA~1\\TOOLS;C:\\BIN\nECHO ~66~~ A x\n"),
     dos_lines("*PASS\nPATH %SHORTNAME%;C:\\BIN\nECHO %TILDED% ~~65 %%x\n"),
     {" *PASS PROCESSED!"}},
    // "~%PATH~%" becomes a variable reference in the first round, and ten of them run past what
    // a line holds in the second.
    {"second_round_too_long_is_left_out",
     "1995-01-10",
     dos_lines("*PASS\nECHO ~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%"
               "~%PATH~%~%PATH~%\nECHO fits\n"),
     dos_lines("ECHO fits\n"),
     dos_lines("*PASS\nECHO ~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%~%PATH~%"
               "~%PATH~%~%PATH~%\nECHO fits\n"),
     {" *PASS PROCESSED!", "LINE 2 TOO LONG EXPANDED: LEFT OUT OF ROTAPLAN.BAT!"}},
    {"keyword_spelt_with_tildes_written_back_as_read",
     "1995-01-10",
     dos_lines("*~~~~~~~~~~~~~~~~WEEKLY 1-3-1995\nECHO w\n"),
     dos_lines("ECHO w\n"),
     dos_lines("*WEEKLY    01-17-1995\nECHO w\n"),
     {" *WEEKLY PROCESSED!"}},
    {"date_warning_shows_its_percent_signs",
     "1995-01-10",
     dos_lines("*DAILY 10%\n*DAILY 50% off\n"),
     "",
     dos_lines("*DAILY 10%\n*DAILY 50% off\n"),
     {"LINE 1: DATE NOT READABLE: 10%", "LINE 2: DATE NOT READABLE: 50% off"}},
    {"date_text_shown_as_written",
     "1995-01-10",
     dos_lines("*DAILY <RED>~65%%\n"),
     "",
     dos_lines("*DAILY <RED>~65%%\n"),
     {"LINE 1: DATE NOT READABLE: <RED>A"}},
};
