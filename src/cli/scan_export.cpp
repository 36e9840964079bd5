/*
 * Runs the export of a saved scan with SIGINT and SIGTERM routed into a cancel flag and a progress
 * line on stderr, then turns how the export ended into an exit code.
 */
#include "scan_export.h"

#include "commands.h"
#include "terminal.h"

#include "core/error_text.h"
#include "core/saved_scan/scan_export.h"
#include "core/texts.h"

#include <atomic>

namespace spacelens::cli {

int ExportScanToFileCommand(const std::string& folderKey, const std::string& file)
{
    // The export polls this flag, and the interrupt guard sets it from the signal handler.
    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    TerminalProgress progress(std::string(FoldersScanningText) + " ");
    const ExportResult result = ExportScanToFile(folderKey, file, {CancelAction, progress});
    // The progress line is cleared before any message, so an error is never printed onto it.
    progress.Clear();
    switch (result.End) {
    case ExportEnd::Cancelled:
        return EndCancelled(interrupt.ExitCode());
    case ExportEnd::WriteFailed:
        PrintError("Schreibfehler: " + file + " (" + ErrorText(result.Error) + ")");
        return ExitFailure;
    case ExportEnd::Done:
        break;
    }
    // A signal after the last folder: the file is whole, the code says it came.
    if (interrupt.Signalled())
        return EndCancelled(interrupt.ExitCode());
    // A true Report() on the skipped folders makes a written file still exit as failure.
    return progress.Skipped.Report() ? ExitFailure : ExitOk;
}

} // namespace spacelens::cli
