// spacelens-cli oneclick: the one-click scan of a drive or folder, with the
// three result tabs of the one-click panel.
#include "argument_parser.h"
#include "arguments.h"
#include "commands.h"
#include "json_writer.h"
#include "terminal.h"

#include "core/analysis/format_size.h"
#include "core/analysis/keys.h"
#include "core/oneclick/oneclick_scan.h"
#include "core/platform/platform.h"
#include "core/texts.h"

#include <cstdio>
#include <optional>
#include <string>

namespace spacelens::cli {

namespace {

// Runs the one-click scan from the command line. ParseOneclickArgs fills a OneclickScan's options
// from the flags and value options and checks the single drive-or-folder operand. RunOneclick adds
// the user and system temp folder keys and runs RunOneclickScan with a shared cancel flag and a
// progress line that has two captions. It then prints the duplicate groups, big files and temp
// groups as text or as JSON, with every size formatted using the locale's decimal separator. The
// exit code comes from Output::Finish: the cancel code after an interrupt, failure when skipped
// entries were reported, and success otherwise.
std::string OneclickUsage()
{
    return std::string(
        "Aufruf: spacelens-cli oneclick [OPTIONEN] LAUFWERK_ODER_ORDNER\n"
        "\n"
        "  --no-duplicates                         keine Dateiduplikate suchen\n"
        "  --same-name                             Dateiname identisch\n"
        "  --same-date modified|created|accessed   Dateidatum identisch\n"
        "  --same-attributes                       Dateiattribute identisch\n"
        "  --min-size 1|2|5|10|20|50|100           Min. Dateigröße in MB (1)\n"
        "  --no-min-size                           keine Mindestgröße\n"
        "  -m, --method crc32|sha1|sha256|sha512   Prüfverfahren (crc32)\n"
        "  --no-bigs                               keine Speicherfresser suchen\n"
        "  --bigs-size 5|10|20|50|100|200|500      Minimale Dateigröße der Speicherfresser in MB (10)\n"
        "  --no-temp                               keine temporären Dateien suchen\n"
        "  --no-temp-user                          ohne Temp-Ordner (Benutzer)\n"
        "  --no-temp-system                        ohne Temp-Ordner (System)\n"
        "  --no-temp-others                        ohne andere Speicherorte\n"
        "  --json                                  Ergebnis als JSON\n"
        "  --threads N                             Lese-Threads der Duplikatsuche\n") +
           ExcludeOptionHelp + "\n" + ExclusionRules;
}

// Holds the scan to run (options, threads, exclusions and drive key) plus the choice of output
// form.
struct OneclickArgs {
    OneclickScan Scan;
    bool Json = false;
};

// Nothing when the command is to run, else its exit code.
std::optional<int> ParseOneclickArgs(const std::vector<std::string>& args, OneclickArgs& parsed)
{
    OneclickOptions& options = parsed.Scan.Options;
    std::string path;
    ArgumentParser parser(OneclickUsage(), "LAUFWERK_ODER_ORDNER", ArgumentParser::Operands::One);
    parser.Flag({"--json"}, [&] { parsed.Json = true; });
    parser.Flag({"--no-duplicates"}, [&] { options.Duplicates = false; });
    parser.Flag({"--same-name"}, [&] { options.Criteria.SameName = true; });
    parser.Flag({"--same-attributes"}, [&] { options.Criteria.SameAttributes = true; });
    // SameDate takes exactly the value Store reports, and the parser gets that same value back as
    // the callback's answer.
    parser.Value({"--same-date"}, DateKindExpected, [&](const std::string& value) {
        return options.Criteria.SameDate = Store(DateKindOf(value), options.Criteria.DateKind);
    });
    // MinSizeItems serves both for the expected-value text and for reading the value, so the help
    // and the accepted values come from one list.
    parser.Value({"--min-size"}, ItemsExpected(MinSizeItems), [&](const std::string& value) {
        return Store(ThresholdOf(MinSizeItems, value), options.MinSize);
    });
    // Here 0 means no minimum.
    parser.Flag({"--no-min-size"}, [&] { options.MinSize = 0; });
    parser.Value({"--method", "-m"}, MethodExpected,
                 [&](const std::string& value) { return Store(ParseHashMethod(value), options.Method); });
    parser.Flag({"--no-bigs"}, [&] { options.Bigs = false; });
    parser.Value({"--bigs-size"}, ItemsExpected(OneclickBigsSizeItems), [&](const std::string& value) {
        return Store(ThresholdOf(OneclickBigsSizeItems, value), options.BigsSize);
    });
    parser.Flag({"--no-temp"}, [&] { options.Temp = false; });
    parser.Flag({"--no-temp-user"}, [&] { options.TempUser = false; });
    parser.Flag({"--no-temp-system"}, [&] { options.TempSystem = false; });
    parser.Flag({"--no-temp-others"}, [&] { options.TempOthers = false; });
    parser.Value({"--threads"}, ThreadsExpected,
                 [&](const std::string& value) { return Store(ParseThreads(value), parsed.Scan.Threads); });
    AddExcludeOption(parser, parsed.Scan.Excluded);
    parser.Operand([&](const std::string& operand) {
        path = operand;
        return true;
    });
    if (const auto exitCode = parser.Parse(args))
        return exitCode;
    // The operand is only checked after parsing, and a folder that CheckFolder rejects ends the
    // command with the usage code.
    const auto folder = CheckFolder(path);
    if (!folder)
        return ExitUsage;
    // The scan gets the folder in its key form, not the path as typed.
    parsed.Scan.Drive = FolderKey(*folder);
    return std::nullopt;
}

void PrintJson(Output& out, const OneclickResults& results, const std::string& decimalSeparator)
{
    const auto sizeText = [&](int64_t size) { return FormatSize(size, decimalSeparator); };
    JsonWriter json(out);
    // Top-level keys sit one space in, with the first on the opening line. Each result array puts
    // its items on lines two spaces in, so the output starts {"duplicates": [ then a newline and "
    // {"digest": ...}". Each array closes right after its last item, and an empty one is written
    // as [].
    json.BeginObject({" ", true});
    json.Key("duplicates").BeginArray({"  "});
    for (const DuplicateGroup& group : results.Duplicates.Groups)
        WriteDuplicateGroup(json, group, sizeText(group.Size));
    json.EndArray();
    json.Key("bigs").BeginArray({"  "});
    for (const BigFileRow& big : results.Bigs) {
        json.BeginObject();
        json.Key("path").String(big.Path);
        json.Key("size").Number(big.Size);
        json.Key("size_text").String(sizeText(big.Size));
        json.EndObject();
    }
    json.EndArray();
    json.Key("temp").BeginArray({"  "});
    for (const TempGroup& group : results.Temp) {
        json.BeginObject();
        // The kind is written as its enum number, with the caption beside it as text.
        json.Key("kind").Number(static_cast<int>(group.Kind));
        json.Key("caption").String(TempGroupCaption(group.Kind, group.Count));
        json.Key("size").Number(group.Size);
        json.Key("size_text").String(sizeText(group.Size));
        // File rows nest one level deeper, four spaces in.
        json.Key("files").BeginArray({"    "});
        for (const TempFileRow& file : group.Files) {
            json.BeginObject();
            json.Key("path").String(file.Path);
            json.Key("size").Number(file.Size);
            json.Key("size_text").String(sizeText(file.Size));
            json.EndObject();
        }
        json.EndArray().EndObject();
    }
    json.EndArray();
    // The default layout keeps the three tab captions on one line, in the same order as the
    // sections above.
    json.Key("tabs").BeginArray();
    json.String(results.DuplicatesCaption()).String(results.BigsCaption()).String(results.TempCaption());
    json.EndArray().EndObject().EndDocument();
}

void PrintText(Output& out, const OneclickResults& results, const std::string& decimalSeparator)
{
    const auto sizeText = [&](int64_t size) { return FormatSize(size, decimalSeparator); };
    out.Printf("%s\n", results.DuplicatesCaption().c_str());
    for (const DuplicateGroup& group : results.Duplicates.Groups) {
        out.Printf("  %s  %s\n", group.Digest.c_str(), sizeText(group.Size).c_str());
        for (const std::string& file : group.Files)
            out.Printf("      %s\n", file.c_str());
    }
    out.Printf("\n%s\n", results.BigsCaption().c_str());
    for (const BigFileRow& big : results.Bigs)
        out.Printf("  %12s  %s\n", sizeText(big.Size).c_str(), big.Path.c_str());
    out.Printf("\n%s\n", results.TempCaption().c_str());
    for (const TempGroup& group : results.Temp) {
        out.Printf("  %s  %s\n", TempGroupCaption(group.Kind, group.Count).c_str(), sizeText(group.Size).c_str());
        for (const TempFileRow& file : group.Files)
            out.Printf("    %12s  %s\n", sizeText(file.Size).c_str(), file.Path.c_str());
    }
}

} // namespace

int RunOneclick(const std::vector<std::string>& argList)
{
    OneclickArgs args;
    if (const auto exitCode = ParseOneclickArgs(argList, args))
        return *exitCode;
    // Both temp folder keys are set on every run, after parsing.
    args.Scan.UserTemp = UserTempFolderKey();
    args.Scan.SystemTemp = SystemTempFolderKey();

    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    SearchTerminalProgress progress(std::string(DriveScanningText) + " " + SearchingCaption + " ",
                                    std::string(DuplicatesIdentifyingText) + " " + AnalysingCaption + " ");
    const OneclickResults results = RunOneclickScan(args.Scan, {CancelAction, progress});
    progress.Clear(); // its line is gone before the results are printed
    Output out;
    // Read once from the locale and shared by every size the printers format.
    const std::string decimalSeparator = NumberFormat::FromLocale().DecimalSeparator;
    if (args.Json)
        PrintJson(out, results, decimalSeparator);
    else
        PrintText(out, results, decimalSeparator);
    // The results are written even after a cancel, and flushing here keeps them ahead of the
    // cancel note on stderr.
    out.Flush();
    if (CancelAction)
        return out.Finish(EndCancelled(interrupt.ExitCode()));
    // With no cancel, a true Skipped.Report() turns the exit code into ExitFailure, even though
    // the results were printed.
    return out.Finish(progress.Skipped.Report() ? ExitFailure : ExitOk);
}

} // namespace spacelens::cli
