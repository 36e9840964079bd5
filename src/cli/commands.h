#pragma once
// The subcommands of spacelens-cli. Each takes its own arguments (after the
// subcommand's name) and gives the process exit code.
#include <string>
#include <vector>

namespace spacelens::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitCancelled = 130;

int RunScan(const std::vector<std::string>& args);
int RunHash(const std::vector<std::string>& args);
int RunDupes(const std::vector<std::string>& args);
int RunOneclick(const std::vector<std::string>& args);

// "spacelens-cli: " + message on stderr.
void PrintError(const std::string& message);

// "Abgebrochen." on stderr; gives ExitCancelled.
int EndCancelled();

} // namespace spacelens::cli
