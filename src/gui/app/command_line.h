#pragma once
// The program's command line: --help and --version print their text and end
// the program, as Linux programs do; a folder argument opens the storage panel.
#include <QStringList>

#include <optional>

namespace spacelens::gui {

// The arguments for the main window, or the exit code when the program is to
// end at once (help and version printed, or a bad option reported).
struct CommandLine {
    QStringList windowArguments;
    std::optional<int> exitCode;
};

CommandLine parseCommandLine(const QStringList& arguments);

} // namespace spacelens::gui
