// spacelens-cli dupes: the duplicate search of the duplicates page on the
// folders and files given.
#include "argument_parser.h"
#include "arguments.h"
#include "commands.h"
#include "json_writer.h"
#include "terminal.h"

#include "core/analysis/keys.h"
#include "core/duplicates/candidates.h"
#include "core/duplicates/filter_masks.h"
#include "core/duplicates/matching.h"
#include "core/platform/platform.h"
#include "core/texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#ifdef _WIN32
#include "core/platform/paths.h"
#else
#include <sys/stat.h>
#endif

namespace spacelens::cli {

namespace {

// The usage ends with the shared --exclude line and the exclusion rules.
std::string DupesUsage()
{
    return std::string(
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
        "  --threads N                             Lese-Threads (einer je Kern)\n") +
           ExcludeOptionHelp + "\n" + ExclusionRules;
}

enum class OutputFormat { Export, Fdupes, Json };

// Collect steers the gathering of candidates, Match their comparison; Selection holds one
// selection entry per path operand, in argument order.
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
#ifdef _WIN32
    // A link entry counts as a folder only when IsFolder also says so; a link that does not
    // resolve is treated as a file.
    const auto info = platform::InfoOfPath(path);
    if (!info) {
        PrintError("nicht gefunden: " + path + " (" + ErrorText(errno) + ")");
        return std::nullopt;
    }
    const bool isFolder = info->Kind == platform::EntryKind::Folder ||
                        (info->Kind == platform::EntryKind::Link && platform::IsFolder(path));
    // Both separators end the folder part on Windows.
    const char* const separators = "\\/";
#else
    struct stat st {};
    // lstat sees the link itself; only for a link is stat used to decide whether it points to a
    // folder.
    if (::lstat(path.c_str(), &st) != 0) {
        PrintError("nicht gefunden: " + path + " (" + ErrorText(errno) + ")");
        return std::nullopt;
    }
    const bool isFolder =
        S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    const char separators = '/';
#endif
    // A folder that cannot be read is refused as scan and oneclick refuse it.
    if (isFolder) {
        const auto folder = CheckFolder(path);
        if (!folder)
            return std::nullopt;
        // The folder's key followed by "*" stands for the folder with everything below it.
        return FolderKey(*folder) + "*";
    }
    // A file keeps its own name; only its folder is made absolute.
    const size_t slash = path.find_last_of(separators);
    const std::string folderPart = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const auto folder = CheckFolder(folderPart);
    if (!folder)
        return std::nullopt;
    return FolderKey(*folder) + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Nothing when the command is to run, else its exit code.
std::optional<int> ParseDupesArgs(const std::vector<std::string>& args, DupesArgs& parsed)
{
    // The default is set before parsing so that --min-size or --no-min-size can replace it;
    // whichever comes last wins.
    parsed.Collect.MinSize = SizeThresholdOfItem(MinSizeItems, 0);
    ArgumentParser parser(DupesUsage(), "PFAD", ArgumentParser::Operands::Many);
    parser.Value({"-m", "--method"}, MethodExpected,
                 [&](const std::string& value) { return Store(ParseHashMethod(value), parsed.Match.Method); });
    parser.Value({"--min-size"}, ItemsExpected(MinSizeItems), [&](const std::string& value) {
        const auto item = ItemOf(MinSizeItems, value);
        if (item) {
            parsed.Collect.MinSizeChecked = true;
            parsed.Collect.MinSize = SizeThresholdOfItem(MinSizeItems, *item);
        }
        return item.has_value();
    });
    parser.Flag({"--no-min-size"}, [&] {
        parsed.Collect.MinSizeChecked = false;
        parsed.Collect.MinSize = 0;
    });
    parser.Flag({"--include-empty"}, [&] { parsed.Collect.IgnoreZerofiles = false; });
    parser.Flag({"--same-name"}, [&] { parsed.Match.Criteria.SameName = true; });
    parser.Value({"--same-date"}, DateKindExpected, [&](const std::string& value) {
        // SameDate becomes true only when the kind parsed.
        return parsed.Match.Criteria.SameDate = Store(DateKindOf(value), parsed.Match.Criteria.DateKind);
    });
    parser.Flag({"--same-attributes"}, [&] { parsed.Match.Criteria.SameAttributes = true; });
    parser.Value({"--filter"}, "mindestens eine Dateimaske (etwa *.jpg)", [&](const std::string& value) {
        // The filter is stored even when it is refused, but parsing then stops.
        parsed.Collect.Filter = value;
        return !FilterMatchesNothing(value); // it would find nothing
    });
    parser.Value({"--format"}, "export, fdupes oder json",
                 [&](const std::string& value) { return Store(FormatOf(value), parsed.Format); });
    // The one count is used both for collecting and for matching.
    parser.Value({"--threads"}, ThreadsExpected, [&](const std::string& value) {
        if (!Store(ParseThreads(value), parsed.Match.Threads))
            return false;
        parsed.Collect.Threads = parsed.Match.Threads;
        return true;
    });
    AddExcludeOption(parser, parsed.Collect.Excluded);
    // A path that is missing or unreadable stops parsing with ExitUsage, after SelectionEntryOf's
    // message.
    parser.Operand([&](const std::string& path) {
        const auto entry = SelectionEntryOf(path);
        if (entry)
            parsed.Selection.push_back(*entry);
        return entry.has_value();
    });
    return parser.Parse(args);
}

// The groups in tree order, one at a time, as MatchDuplicates would give them.
template <class Print>
void ForEachGroup(const DuplicatePositions& result, const CandidateList& candidates, Print print)
{
    // One group object is reused, filled by GroupAt for each index in turn.
    DuplicateGroup group;
    for (size_t g = 0; g < result.Groups.size(); ++g) {
        GroupAt(result, g, candidates, group);
        print(group);
    }
}

// fdupes layout: one path per line and an empty line after each group.
void PrintFdupes(Output& out, const DuplicateGroup& group)
{
    for (const std::string& path : group.Files)
        out.Printf("%s\n", path.c_str());
    out.Printf("\n");
}

void PrintJson(Output& out, const DuplicatePositions& result, const CandidateList& candidates)
{
    JsonWriter json(out);
    // Sizes are written with the locale's decimal separator.
    GroupSizeTexts sizes(NumberFormat::FromLocale().DecimalSeparator);
    json.BeginObject();
    json.Key("groups").BeginArray({"  "});
    ForEachGroup(result, candidates,
                 [&](const DuplicateGroup& group) { WriteDuplicateGroup(json, group, sizes.Of(group.Size)); });
    json.EndArray();
    // The found count comes after all groups in the object.
    json.Key("found").Number(result.Found);
    json.EndObject().EndDocument();
}

} // namespace

int RunDupes(const std::vector<std::string>& argList)
{
    DupesArgs args;
    if (const auto exitCode = ParseDupesArgs(argList, args))
        return *exitCode;

    // One flag is seen by both collecting and matching through op; interrupt provides the exit
    // code when it is set.
    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    SearchTerminalProgress progress(std::string(DuplicatesSearchingText) + " ",
                                    std::string(DuplicatesIdentifyingText) + " ");
    const Operation op{CancelAction, progress};
    CandidateCollector collector(args.Collect, op);
    // Collection finishes before TakeList hands over the list.
    collector.CollectSelection(args.Selection);
    CandidateList candidates = collector.TakeList();
    // The groups as positions in the list: no second copy of every path.
    const DuplicatePositions result = MatchDuplicatePositions(candidates, args.Match, op);
    // The progress line is cleared before any output, so it does not mix with the results.
    progress.Clear();

    Output out;
    if (args.Format == OutputFormat::Json) {
        PrintJson(out, result, candidates);
    } else if (args.Format == OutputFormat::Fdupes) {
        ForEachGroup(result, candidates, [&](const DuplicateGroup& group) { PrintFdupes(out, group); });
    } else {
        // One buffer is reused for every group's exported lines.
        std::string lines;
        GroupSizeTexts sizes(NumberFormat::FromLocale().DecimalSeparator);
        ForEachGroup(result, candidates, [&](const DuplicateGroup& group) {
            lines.clear();
            AppendExportedGroup(group, sizes, lines);
            out.Write(lines);
        });
    }
    // Flushed before the cancel check, so groups found before an interrupt are still written.
    out.Flush();
    if (CancelAction)
        return out.Finish(EndCancelled(interrupt.ExitCode()));
    // Report gives true when anything was skipped; the run then ends with ExitFailure even though
    // its groups were printed.
    const bool skipped = progress.Skipped.Report();
    // The found count goes to stderr, so stdout holds only the groups.
    std::fprintf(stderr, "%s\n", FoundCounterText(result.Found).c_str());
    return out.Finish(skipped ? ExitFailure : ExitOk);
}

} // namespace spacelens::cli
