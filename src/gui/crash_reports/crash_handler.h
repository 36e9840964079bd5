#pragma once
// Writes a report with the version and a backtrace when the program dies of
// a crash signal, an uncaught exception or std::terminate.
#include <string>

namespace spacelens::gui {

// Report files are named crash-<seconds since 1970>-<process id>.txt.
inline constexpr char CrashReportPrefix[] = "crash-";
inline constexpr char CrashReportSuffix[] = ".txt";

// Call once, early; reports go into the folder (with trailing separator).
void installCrashHandler(const std::string& reportFolder, const std::string& versionText);

} // namespace spacelens::gui
