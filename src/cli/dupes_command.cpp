// spacelens-cli dupes: the duplicate search of the duplicates page on the
// folders and files given.
#include "arguments.h"
#include "commands.h"
#include "hash_method_option.h"
#include "json_writer.h"
#include "terminal.h"

#include "core/analysis/keys.h"
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"
#include "core/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace spacelens::cli {

namespace {

const char* const DupesUsage =
    "Aufruf: spacelens-cli dupes [OPTIONEN] PFAD...\n"
    "  Ein Ordner wird mit allen Unterordnern durchsucht, bei einer Datei ihr Ordner\n"
    "  ohne Unterordner.\n"
    "  -m, --method crc32|sha1|sha256|sha512   Prüfverfahren (crc32)\n"
    "  --min-size 1|2|5|10|20|50|100           Min. Dateigröße in MB (1)\n"
    "  --no-min-size                           keine Mindestgröße\n"
    "  --include-empty                         0 Byte-Dateien nicht ignorieren\n"
    "  --same-name                             Dateiname identisch\n"
    "  --same-date modified|created|accessed   Dateidatum identisch\n"
    "  --same-attributes                       Dateiattribute identisch\n"
    "  --filter MASKEN                         Filter (*.*)\n"
    "  --format export|fdupes|json             Ausgabe (export)\n"
    "  --threads N                             Lese-Threads (einer je Kern)\n";

enum class OutputFormat { Export, Fdupes, Json };

struct DupesArgs {
    CollectOptions Collect;
    MatchOptions Match;
    OutputFormat Format = OutputFormat::Export;
    std::vector<std::string> Selection;
};

std::optional<OutputFormat> FormatOf(const std::string& text)
{
    if (text == "export")
        return OutputFormat::Export;
    if (text == "fdupes")
        return OutputFormat::Fdupes;
    if (text == "json")
        return OutputFormat::Json;
    return std::nullopt;
}

// A path as a selection entry: a folder with everything below it, or a file
// (its folder without subfolders). Gives nothing, with a message, when the
// path does not exist.
std::optional<std::string> SelectionEntryOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        PrintError("nicht gefunden: " + path + " (" + ErrorText(errno) + ")");
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        const std::string folder = platform::CanonicalPath(path);
        if (folder.empty()) {
            PrintError("Ordner kann nicht gelesen werden: " + path);
            return std::nullopt;
        }
        return FolderKey(folder) + "*";
    }
    // A file keeps its own name; only its folder is made absolute.
    const size_t slash = path.find_last_of('/');
    const std::string folderPart = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string folder = platform::CanonicalPath(folderPart);
    if (folder.empty()) {
        PrintError("Ordner kann nicht gelesen werden: " + folderPart);
        return std::nullopt;
    }
    return FolderKey(folder) + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Gives the parsed arguments, or prints why not.
std::optional<DupesArgs> ParseDupesArgs(const std::vector<std::string>& args)
{
    DupesArgs parsed;
    parsed.Collect.MinSize = MinSizeOfItem(0);
    parsed.Match.DecimalSeparator = NumberFormat::FromLocale().DecimalSeparator;
    bool optionsEnded = false;
    const auto bad = [](const std::string& message) {
        PrintError(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](const char* name) { return OptionValue(args, i, name); };
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            const auto entry = SelectionEntryOf(arg);
            if (!entry)
                return std::nullopt;
            parsed.Selection.push_back(*entry);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(DupesUsage, stdout);
            std::exit(ExitOk);
        } else if (IsOption(arg, "-m") || IsOption(arg, "--method")) {
            const auto text = value(arg.rfind("--", 0) == 0 ? "--method" : "-m");
            const auto method = text ? ParseHashMethod(*text) : std::nullopt;
            if (!method)
                return text ? bad("unbekanntes Prüfverfahren: " + *text + " (crc32, sha1, sha256 oder sha512)")
                            : std::nullopt;
            parsed.Match.Method = *method;
        } else if (IsOption(arg, "--min-size")) {
            const auto text = value("--min-size");
            const auto item = text ? ItemOf(MinSizeItems, *text) : std::nullopt;
            if (!item)
                return text ? bad("--min-size erwartet 1, 2, 5, 10, 20, 50 oder 100, nicht \"" + *text + "\"")
                            : std::nullopt;
            parsed.Collect.MinSizeChecked = true;
            parsed.Collect.MinSize = MinSizeOfItem(*item);
        } else if (arg == "--no-min-size") {
            parsed.Collect.MinSizeChecked = false;
            parsed.Collect.MinSize = 0;
        } else if (arg == "--include-empty") {
            parsed.Collect.IgnoreZerofiles = false;
        } else if (arg == "--same-name") {
            parsed.Match.Criteria.SameName = true;
        } else if (IsOption(arg, "--same-date")) {
            const auto text = value("--same-date");
            const auto kind = text ? DateKindOf(*text) : std::nullopt;
            if (!kind)
                return text ? bad("--same-date erwartet modified, created oder accessed, nicht \"" + *text + "\"")
                            : std::nullopt;
            parsed.Match.Criteria.SameDate = true;
            parsed.Match.Criteria.DateKind = *kind;
        } else if (arg == "--same-attributes") {
            parsed.Match.Criteria.SameAttributes = true;
        } else if (IsOption(arg, "--filter")) {
            const auto text = value("--filter");
            if (!text)
                return std::nullopt;
            parsed.Collect.Filter = *text;
        } else if (IsOption(arg, "--format")) {
            const auto text = value("--format");
            const auto format = text ? FormatOf(*text) : std::nullopt;
            if (!format)
                return text ? bad("--format erwartet export, fdupes oder json, nicht \"" + *text + "\"")
                            : std::nullopt;
            parsed.Format = *format;
        } else if (IsOption(arg, "--threads")) {
            const auto text = value("--threads");
            const auto threads = text ? ParseThreads(*text) : std::nullopt;
            if (!threads)
                return text ? bad("--threads erwartet eine Zahl von 1 bis 256, nicht \"" + *text + "\"")
                            : std::nullopt;
            parsed.Match.Threads = parsed.Collect.Threads = *threads;
        } else {
            PrintError("unbekannte Option: " + arg);
            std::fputs(DupesUsage, stderr);
            return std::nullopt;
        }
    }
    if (parsed.Selection.empty()) {
        PrintError("PFAD fehlt");
        std::fputs(DupesUsage, stderr);
        return std::nullopt;
    }
    return parsed;
}

// The terminal line of both halves of the search.
class DupesTerminalProgress : public DuplicatesProgress, public ProgressSink {
public:
    void Current(std::string_view path, int percent) override { Searching.Current(path, percent); }
    void Analysing(std::string_view fileName, int percent) override
    {
        Identifying.Current(fileName, percent);
    }
    TerminalProgress Searching{"Duplikate werden gesucht... "};
    TerminalProgress Identifying{"Duplikate werden identifiziert... "};
};

void PrintFdupes(const DuplicatesResult& result)
{
    for (const DuplicateGroup& group : result.Groups) {
        for (const std::string& path : group.Files)
            std::printf("%s\n", path.c_str());
        std::printf("\n");
    }
}

void PrintJson(const DuplicatesResult& result)
{
    std::fputs("{\"groups\": [", stdout);
    const char* comma = "";
    for (const DuplicateGroup& group : result.Groups) {
        std::fputs((comma + ("\n  " + JsonDuplicateGroup(group))).c_str(), stdout);
        comma = ",";
    }
    std::printf("], \"found\": %lld}\n", static_cast<long long>(result.Found));
}

} // namespace

int RunDupes(const std::vector<std::string>& argList)
{
    const auto args = ParseDupesArgs(argList);
    if (!args)
        return ExitUsage;

    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    DupesTerminalProgress progress;
    const Operation op{CancelAction, progress};
    CandidateCollector collector(args->Collect, op);
    collector.CollectSelection(args->Selection);
    CandidateList candidates = collector.TakeList();
    progress.Searching.Clear();
    const DuplicatesResult result = MatchDuplicates(candidates, args->Match, CancelAction, &progress);
    progress.Identifying.Clear();

    if (args->Format == OutputFormat::Json) {
        PrintJson(result);
    } else if (args->Format == OutputFormat::Fdupes) {
        PrintFdupes(result);
    } else {
        const std::string text = ExportDuplicateList(result);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
    if (CancelAction) {
        std::fputs("Abgebrochen.\n", stderr);
        return ExitCancelled;
    }
    std::fprintf(stderr, "%s\n", FoundCounterText(result.Found).c_str());
    return ExitOk;
}

} // namespace spacelens::cli
