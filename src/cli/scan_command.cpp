// spacelens-cli scan: the deep scan of one folder and what the deep-scan page
// shows for it.
#include "argument_parser.h"
#include "arguments.h"
#include "commands.h"
#include "json_writer.h"
#include "scan_export.h"
#include "terminal.h"

#include "core/analysis/deep_scan.h"
#include "core/analysis/folder_listing.h"
#include "core/analysis/format_size.h"
#include "core/platform/platform.h"
#include "core/texts.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace spacelens::cli {

namespace {

// Runs the scan command. ParseScanArgs reads the options and the one folder operand into ScanArgs,
// and it rejects --export together with --json, --folders or --exclude. RunScan checks the folder,
// turns it into its key, and either hands it to the export or deep-scans it. After the scan,
// folder totals are rolled up using the mount points read beforehand, and the root's record is
// printed as text or JSON: size and file count, largest files, file types that have entries,
// largest subfolders, and every record when --folders is given. A cancel during the scan ends the
// command before any output; after printing, Output::Finish gives the exit code.
std::string ScanUsage()
{
    return std::string("Aufruf: spacelens-cli scan [--json] [--folders] [--threads N] [--exclude MUSTER]... PFAD\n"
                       "       spacelens-cli scan --export DATEI PFAD\n\n") +
           ExclusionRules;
}

struct ScanArgs {
    bool Json = false;
    bool Folders = false;
    unsigned Threads = 0;
    std::string Export; // a saved scan instead of the result
    Exclusions Excluded;
    std::string Path;
};

// Nothing when the command is to run, else its exit code.
std::optional<int> ParseScanArgs(const std::vector<std::string>& args, ScanArgs& parsed)
{
    ArgumentParser parser(ScanUsage(), "PFAD", ArgumentParser::Operands::One);
    parser.Flag({"--json"}, [&] { parsed.Json = true; });
    parser.Flag({"--folders"}, [&] { parsed.Folders = true; });
    parser.Value({"--threads"}, ThreadsExpected,
                 [&](const std::string& value) { return Store(ParseThreads(value), parsed.Threads); });
    // An empty file name makes the callback report failure to the parser.
    parser.Value({"--export"}, "einen Dateinamen", [&](const std::string& file) {
        parsed.Export = file;
        return !file.empty();
    });
    AddExcludeOption(parser, parsed.Excluded);
    parser.Operand([&](const std::string& path) {
        parsed.Path = path;
        return true;
    });
    if (const auto exitCode = parser.Parse(args))
        return exitCode;
    // These checks run after parsing, so the order of the options on the command line does not
    // matter.
    if (!parsed.Export.empty() && (parsed.Json || parsed.Folders)) {
        PrintError("--export gibt kein Ergebnis aus und lässt sich nicht mit --json oder --folders verbinden");
        return ExitUsage;
    }
    // A saved scan holds the whole tree; one without the excluded entries
    // would pass for it.
    if (!parsed.Export.empty() && !parsed.Excluded.empty()) {
        PrintError("--export speichert den ganzen Ordner und lässt sich nicht mit --exclude verbinden");
        return ExitUsage;
    }
    return std::nullopt;
}

std::string DriveLabel(const std::string& driveKey)
{
    // Drops the key's last character, so "/mnt/data/" gives "/mnt/data". A one-character key such
    // as "/" stays as it is.
    return driveKey.size() > 1 ? driveKey.substr(0, driveKey.size() - 1) : driveKey;
}

void PrintJson(Output& out, const ScanArgs& args, const std::string& key, const std::string& drive,
               const FolderRecords& records)
{
    // at() throws std::out_of_range if the scan left no record for the root key.
    const FolderData& record = records.at(key);
    JsonWriter json(out);
    json.BeginObject();
    json.Key("folder").String(key);
    json.Key("drive").String(drive);
    json.Key("size").Number(record.FolderSize);
    json.Key("files").Number(record.FilesCount);
    json.Key("largest").BeginArray();
    for (const FileData& file : LargestFilesBySize(records, record)) {
        json.BeginObject();
        json.Key("path").String(file.Path());
        json.Key("size").Number(file.FileSize);
        json.EndObject();
    }
    json.EndArray();
    json.Key("types").BeginArray();
    for (int i = 0; i < FileCategoryCount; ++i) {
        const auto category = static_cast<FileCategory>(i);
        // Categories without files are left out, and the rest come in enum order.
        if (record.CountOf(category) <= 0)
            continue;
        json.BeginObject();
        json.Key("name").String(DisplayName(category));
        json.Key("size").Number(record.SizeOf(category));
        json.Key("count").Number(record.CountOf(category));
        json.EndObject();
    }
    json.EndArray();
    json.Key("subfolders").BeginArray();
    for (const SubfolderRecord& sub : LargestScannedSubfolders(key, records)) {
        json.BeginObject();
        // The name is the subfolder path with the root key's length taken off its front. For
        // example, key "/data/" and path "/data/photos/" give "photos/".
        json.Key("name").String(sub.Path.substr(key.size()));
        json.Key("size").Number(sub.Record->FolderSize);
        json.EndObject();
    }
    json.EndArray();
    if (args.Folders) {
        json.Key("records").BeginArray({"  "});
        // --folders lists every record, with its full key, in the map's own iteration order.
        for (const auto& [folderKey, folder] : records) {
            json.BeginObject();
            json.Key("key").String(folderKey);
            json.Key("size").Number(folder.FolderSize);
            json.Key("files").Number(folder.FilesCount);
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject().EndDocument();
}

void PrintText(Output& out, const ScanArgs& args, const std::string& key, const std::string& drive,
               const FolderRecords& records)
{
    const NumberFormat number = NumberFormat::FromLocale();
    const auto size = [&](int64_t n) { return FormatSize(n, number.DecimalSeparator); };
    const FolderData& record = records.at(key);
    out.Printf("Ordner:    %s\n", key.c_str());
    out.Printf("Laufwerk:  %s\n", drive.c_str());
    out.Printf("Größe:     %s (%s Byte)\n", size(record.FolderSize).c_str(),
                number.Count(record.FolderSize).c_str());
    out.Printf("Dateien:   %s\n", number.Count(record.FilesCount).c_str());

    out.Printf("\nTop 10 (größte Dateien):\n");
    for (const FileData& file : LargestFilesBySize(records, record))
        out.Printf("  %12s  %s\n", size(file.FileSize).c_str(), std::string(file.Path()).c_str());

    out.Printf("\nDateitypen:\n");
    for (int i = 0; i < FileCategoryCount; ++i) {
        const auto category = static_cast<FileCategory>(i);
        if (record.CountOf(category) <= 0)
            continue;
        const std::string name = std::string(DisplayName(category));
        // Pad by columns, not bytes, so umlauts line up.
        const std::string pad(static_cast<size_t>(std::max(0, 26 - TextColumns(name))), ' ');
        // A name 6 columns wide gets 20 spaces of padding, and a name of 26 columns or more gets
        // none.
        out.Printf("  %s%s%12s Dateien  %12s\n", name.c_str(), pad.c_str(),
                    number.Count(record.CountOf(category)).c_str(), size(record.SizeOf(category)).c_str());
    }

    out.Printf("\nGrößte Ordner:\n");
    for (const SubfolderRecord& sub : LargestScannedSubfolders(key, records))
        out.Printf("  %12s  %s\n", size(sub.Record->FolderSize).c_str(), sub.Path.substr(key.size()).c_str());

    if (args.Folders) {
        out.Printf("\nOrdner (Größe, Dateien, Schlüssel):\n");
        for (const auto& [folderKey, folder] : records)
            out.Printf("  %12s  %10s  %s\n", size(folder.FolderSize).c_str(),
                        number.Count(folder.FilesCount).c_str(), folderKey.c_str());
    }
}

} // namespace

int RunScan(const std::vector<std::string>& argList)
{
    ScanArgs args;
    if (const auto exitCode = ParseScanArgs(argList, args))
        return *exitCode;
    const auto path = CheckFolder(args.Path);
    if (!path)
        return ExitUsage;
    const std::string key = FolderKey(*path);
    // The export returns before the mount points are read or a progress line is set up.
    if (!args.Export.empty())
        return ExportScanToFileCommand(key, args.Export);
    // Read before the scan, and used afterwards both to roll up totals and to name the drive.
    const platform::MountPoints mounts = platform::MountPoints::Read();

    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    TerminalProgress progress(std::string(FoldersScanningText) + " ");
    FolderRecords records;
    DeepScanFolder(key, records, {CancelAction, progress}, args.Threads, args.Excluded);
    progress.Clear();
    // A cancel during the scan returns before any result is written, so no Output is involved.
    if (CancelAction)
        return EndCancelled(interrupt.ExitCode());
    // Totals are rolled up only after a scan that was not cancelled, and before anything reads
    // sizes.
    RollUpFolderTotals(records, mounts);

    const std::string drive = DriveLabel(mounts.DriveOf(key));
    Output out;
    if (args.Json)
        PrintJson(out, args, key, drive, records);
    else
        PrintText(out, args, key, drive, records);
    // Flushed before the signal check, so a result that was written in full is on its way before
    // the cancel note.
    out.Flush();
    // A signal while the result was written leaves it whole, and says so.
    if (interrupt.Signalled())
        return out.Finish(EndCancelled(interrupt.ExitCode()));
    // If skipped entries are reported, the exit code becomes ExitFailure.
    return out.Finish(progress.Skipped.Report() ? ExitFailure : ExitOk);
}

} // namespace spacelens::cli
