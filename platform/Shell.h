#pragma once

#include <cstdint>
#include <string>

// What a program expects of the shell: its current directory, and starting another program.
namespace Platform {

// The shell's classic error numbers; a successful start returns a value above 32.
constexpr std::intptr_t SE_ERR_FNF = 2;          // file not found
constexpr std::intptr_t SE_ERR_PNF = 3;          // path not found
constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr std::intptr_t SE_ERR_OOM = 8;
constexpr std::intptr_t ERROR_BAD_FORMAT = 11;
constexpr std::intptr_t SE_ERR_NOASSOC = 31;     // a verb other than "open"
constexpr std::intptr_t kShellStarted = 42;

// Starts the program `file` with the verb "open" (or null). A name without a slash is taken
// relative to the current directory, never searched on PATH. `parameters` (null or empty for
// none) are split at blanks into its arguments. The program inherits the current directory
// and is never waited for: started programs are reaped without blocking.
std::intptr_t ShellExecute(const char* verb, const char* file, const char* parameters);

// Reaps the programs started here that have ended, without blocking; returns how many are
// still running.
int reapStartedPrograms();

// Relative paths are taken from the current directory. False when it did not change.
bool SetCurrentDirectory(const std::string& path);
// Empty when the current directory cannot be named (for example, it was removed).
std::string GetCurrentDirectory();

}
