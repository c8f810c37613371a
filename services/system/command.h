// Command lines run the way a batch file runs them: internal commands through the command
// interpreter named by COMSPEC, program files found in the current directory or along PATH, and
// the output redirection of the program's own standard output.
#pragma once

#include <cstdint>

// The launcher selector both programs pass: the platform's load-and-execute service.
constexpr int16_t launch_execute = 0;

// Runs a command line (expanded here) with its ">" or ">>" redirection; returns when it has ended.
void run_command(const char* command_line, int16_t launcher);
// 0 when the last run_command's ">" or ">>" could not be set up (its output went elsewhere).
int16_t last_redirection_taken();
// Standard output goes to the named file (as given, not expanded again) from now on (append 1:
// at its end).
void redirect_output(const char* file_name, int16_t append);
// Standard output is again what it was before redirect_output; the redirection file is closed.
void end_redirect();
// Starts the command interpreter named by COMSPEC with " /C " and the expanded command text.
void run_via_interpreter(const char* command_text);
// 1 when run_command's search would find a program, or the interpreter would be started, for the
// command line (expanded here), without running anything or printing anything.
int16_t command_found(const char* command_line);
