// spacelens-cli scan: the deep scan of one folder and what the deep-scan page
// shows for it.
#include "arguments.h"
#include "commands.h"
#include "json_writer.h"
#include "terminal.h"

#include "core/analysis/deep_scan.h"
#include "core/analysis/folder_listing.h"
#include "core/analysis/format_size.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace spacelens::cli {

namespace {

const char* const ScanUsage = "Aufruf: spacelens-cli scan [--json] [--folders] [--threads N] PFAD\n";

struct ScanArgs {
    bool Json = false;
    bool Folders = false;
    unsigned Threads = 0;
    std::string Path;
};

// Gives the parsed arguments, or prints why not.
std::optional<ScanArgs> ParseScanArgs(const std::vector<std::string>& args)
{
    ScanArgs parsed;
    bool pathSeen = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--json") {
            parsed.Json = true;
        } else if (!optionsEnded && arg == "--folders") {
            parsed.Folders = true;
        } else if (!optionsEnded && (arg == "--threads" || arg.rfind("--threads=", 0) == 0)) {
            std::string value;
            if (arg == "--threads") {
                if (i + 1 == args.size()) {
                    PrintError("--threads erwartet eine Zahl");
                    return std::nullopt;
                }
                value = args[++i];
            } else {
                value = arg.substr(10);
            }
            const auto threads = ParseThreads(value);
            if (!threads) {
                PrintError("--threads erwartet eine Zahl von 1 bis 256, nicht \"" + value + "\"");
                return std::nullopt;
            }
            parsed.Threads = *threads;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(ScanUsage, stdout);
            std::exit(ExitOk);
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            PrintError("unbekannte Option: " + arg);
            std::fputs(ScanUsage, stderr);
            return std::nullopt;
        } else if (pathSeen) {
            PrintError("nur ein PFAD erlaubt: " + arg);
            return std::nullopt;
        } else {
            parsed.Path = arg;
            pathSeen = true;
        }
    }
    if (!pathSeen) {
        PrintError("PFAD fehlt");
        std::fputs(ScanUsage, stderr);
        return std::nullopt;
    }
    return parsed;
}

struct SubfolderSize {
    std::string Name;
    int64_t Size;
};

// The largest scanned subfolders, at most ten, largest first.
std::vector<SubfolderSize> LargestSubfolders(const std::string& key, const FolderRecords& FolderSizes)
{
    std::vector<std::string> subfolders;
    ListSubfolders(key, subfolders);
    std::vector<SubfolderSize> sizes;
    for (const std::string& path : subfolders) {
        const auto record = FolderSizes.find(FolderKey(path));
        if (record != FolderSizes.end() && record->second.Scanned)
            sizes.push_back({path.substr(key.size()), record->second.FolderSize});
    }
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const SubfolderSize& a, const SubfolderSize& b) { return a.Size > b.Size; });
    if (sizes.size() > 10)
        sizes.resize(10);
    return sizes;
}

std::string DriveLabel(const std::string& driveKey)
{
    return driveKey.size() > 1 ? driveKey.substr(0, driveKey.size() - 1) : driveKey;
}

void PrintJson(const ScanArgs& args, const std::string& key, const std::string& drive,
               const FolderRecords& FolderSizes)
{
    const FolderData& record = FolderSizes.at(key);
    std::string out = "{\"folder\": " + JsonString(key) + ", \"drive\": " + JsonString(drive) +
                      ", \"size\": " + std::to_string(record.FolderSize) +
                      ", \"files\": " + std::to_string(record.FilesCount) + ", \"largest\": [";
    const char* comma = "";
    for (const FileData& file : LargestFilesBySize(record)) {
        out += comma + ("{\"path\": " + JsonString(file.Path()) +
                        ", \"size\": " + std::to_string(file.FileSize) + "}");
        comma = ", ";
    }
    out += "], \"types\": [";
    comma = "";
    for (int i = 0; i < FileCategoryCount; ++i) {
        const auto category = static_cast<FileCategory>(i);
        if (record.CountOf(category) <= 0)
            continue;
        out += comma + ("{\"name\": " + JsonString(DisplayName(category)) +
                        ", \"size\": " + std::to_string(record.SizeOf(category)) +
                        ", \"count\": " + std::to_string(record.CountOf(category)) + "}");
        comma = ", ";
    }
    out += "], \"subfolders\": [";
    comma = "";
    for (const SubfolderSize& sub : LargestSubfolders(key, FolderSizes)) {
        out += comma + ("{\"name\": " + JsonString(sub.Name) + ", \"size\": " + std::to_string(sub.Size) + "}");
        comma = ", ";
    }
    out += "]";
    std::fputs(out.c_str(), stdout);
    if (args.Folders) {
        std::fputs(", \"records\": [", stdout);
        comma = "";
        for (const auto& [folderKey, folder] : FolderSizes) {
            const std::string line = comma + ("\n  {\"key\": " + JsonString(folderKey) +
                                              ", \"size\": " + std::to_string(folder.FolderSize) +
                                              ", \"files\": " + std::to_string(folder.FilesCount) + "}");
            std::fputs(line.c_str(), stdout);
            comma = ",";
        }
        std::fputs("]", stdout);
    }
    std::fputs("}\n", stdout);
}

void PrintText(const ScanArgs& args, const std::string& key, const std::string& drive,
               const FolderRecords& FolderSizes)
{
    const NumberFormat number = NumberFormat::FromLocale();
    const auto size = [&](int64_t n) { return FormatSize(n, number.DecimalSeparator); };
    const FolderData& record = FolderSizes.at(key);
    std::printf("Ordner:    %s\n", key.c_str());
    std::printf("Laufwerk:  %s\n", drive.c_str());
    std::printf("Größe:     %s (%s Byte)\n", size(record.FolderSize).c_str(),
                number.Count(record.FolderSize).c_str());
    std::printf("Dateien:   %s\n", number.Count(record.FilesCount).c_str());

    std::printf("\nTop 10 (größte Dateien):\n");
    for (const FileData& file : LargestFilesBySize(record))
        std::printf("  %12s  %s\n", size(file.FileSize).c_str(), std::string(file.Path()).c_str());

    std::printf("\nDateitypen:\n");
    for (int i = 0; i < FileCategoryCount; ++i) {
        const auto category = static_cast<FileCategory>(i);
        if (record.CountOf(category) <= 0)
            continue;
        const std::string name = std::string(DisplayName(category));
        // Pad by columns, not bytes, so umlauts line up.
        const std::string pad(static_cast<size_t>(std::max(0, 26 - TextColumns(name))), ' ');
        std::printf("  %s%s%12s Dateien  %12s\n", name.c_str(), pad.c_str(),
                    number.Count(record.CountOf(category)).c_str(), size(record.SizeOf(category)).c_str());
    }

    std::printf("\nGrößte Ordner:\n");
    for (const SubfolderSize& sub : LargestSubfolders(key, FolderSizes))
        std::printf("  %12s  %s\n", size(sub.Size).c_str(), sub.Name.c_str());

    if (args.Folders) {
        std::printf("\nOrdner (Größe, Dateien, Schlüssel):\n");
        for (const auto& [folderKey, folder] : FolderSizes)
            std::printf("  %12s  %10s  %s\n", size(folder.FolderSize).c_str(),
                        number.Count(folder.FilesCount).c_str(), folderKey.c_str());
    }
}

} // namespace

int RunScan(const std::vector<std::string>& argList)
{
    const auto args = ParseScanArgs(argList);
    if (!args)
        return ExitUsage;
    const auto path = CheckFolder(args->Path);
    if (!path)
        return ExitUsage;
    const std::string key = FolderKey(*path);
    const platform::MountPoints mounts = platform::MountPoints::Read();

    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    TerminalProgress progress("Ordner werden gescannt... ");
    FolderRecords FolderSizes;
    DeepScanFolder(key, FolderSizes, {CancelAction, progress}, args->Threads);
    progress.Clear();
    if (CancelAction) {
        std::fputs("Abgebrochen.\n", stderr);
        return ExitCancelled;
    }
    RollUpFolderTotals(FolderSizes, mounts);

    const std::string drive = DriveLabel(mounts.DriveOf(key));
    if (args->Json)
        PrintJson(*args, key, drive, FolderSizes);
    else
        PrintText(*args, key, drive, FolderSizes);
    return ExitOk;
}

} // namespace spacelens::cli
