#pragma once
// The subcommands of spacelens-cli. Each takes its own arguments (after the
// subcommand's name) and gives the process exit code.
#include <string>
#include <vector>

namespace spacelens::cli {

inline constexpr int ExitOk = 0;
// Also: the result stands, but folders that could not be read are missing.
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;
// 128 + the signal: Ctrl-C (SIGINT) 130, SIGTERM 143; the reader of stdout
// has gone (SIGPIPE) 141.
inline constexpr int ExitCancelled = 130;
inline constexpr int ExitBrokenPipe = 141;

int RunScan(const std::vector<std::string>& args);
int RunHash(const std::vector<std::string>& args);
int RunDupes(const std::vector<std::string>& args);
int RunOneclick(const std::vector<std::string>& args);

// "spacelens-cli: " + message on stderr.
void PrintError(const std::string& message);

// "Abgebrochen." on stderr; gives exitCode (that of the signal that cancelled).
int EndCancelled(int exitCode);

} // namespace spacelens::cli
