// spacelens-cli oneclick: the one-click scan of a drive or folder, with the
// three result tabs of the one-click panel.
#include "arguments.h"
#include "commands.h"
#include "hash_method_option.h"
#include "json_writer.h"
#include "terminal.h"

#include "core/analysis/keys.h"
#include "core/oneclick/oneclick_scan.h"
#include "core/platform/platform.h"

#include <cstdio>
#include <optional>
#include <string>

namespace spacelens::cli {

namespace {

const char* const OneclickUsage =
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
    "  --no-temp-system                        ohne Temp-Ordner des Systems\n"
    "  --no-temp-others                        ohne andere Speicherorte\n"
    "  --json                                  Ergebnis als JSON\n"
    "  --threads N                             Lese-Threads der Duplikatsuche\n";

struct OneclickArgs {
    OneclickScan Scan;
    bool Json = false;
};

std::optional<OneclickArgs> ParseOneclickArgs(const std::vector<std::string>& args)
{
    OneclickArgs parsed;
    OneclickOptions& options = parsed.Scan.Options;
    std::optional<std::string> path;
    const auto bad = [](const std::string& message) -> std::optional<OneclickArgs> {
        PrintError(message);
        return std::nullopt;
    };
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!option) {
            if (path)
                return bad("nur ein LAUFWERK_ODER_ORDNER erlaubt: " + arg);
            path = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(OneclickUsage, stdout);
            std::exit(ExitOk);
        } else if (arg == "--json") {
            parsed.Json = true;
        } else if (arg == "--no-duplicates") {
            options.Duplicates = false;
        } else if (arg == "--same-name") {
            options.DuplicatesFilename = true;
        } else if (arg == "--same-attributes") {
            options.DuplicatesFileattributes = true;
        } else if (IsOption(arg, "--same-date")) {
            const auto text = OptionValue(args, i, "--same-date");
            if (!text)
                return std::nullopt;
            const auto kind = DateKindOf(*text);
            if (!kind)
                return bad("--same-date erwartet modified, created oder accessed, nicht \"" + *text + "\"");
            options.DuplicatesFiledate = true;
            options.DuplicatesDate = static_cast<int>(*kind);
        } else if (IsOption(arg, "--min-size")) {
            const auto text = OptionValue(args, i, "--min-size");
            const auto item = text ? ItemOf(MinSizeItems, *text) : std::nullopt;
            if (!item)
                return text ? bad("--min-size erwartet 1, 2, 5, 10, 20, 50 oder 100, nicht \"" + *text + "\"")
                            : std::nullopt;
            options.DuplicatesFilesize = true;
            options.DuplicatesMinSize = *item;
        } else if (arg == "--no-min-size") {
            options.DuplicatesFilesize = false;
        } else if (IsOption(arg, "--method") || IsOption(arg, "-m")) {
            const auto text = OptionValue(args, i, IsOption(arg, "-m") ? "-m" : "--method");
            const auto method = text ? ParseHashMethod(*text) : std::nullopt;
            if (!method)
                return text ? bad("--method erwartet crc32, sha1, sha256 oder sha512, nicht \"" + *text + "\"")
                            : std::nullopt;
            options.DuplicatesMethod = static_cast<int>(*method);
        } else if (arg == "--no-bigs") {
            options.Bigs = false;
        } else if (IsOption(arg, "--bigs-size")) {
            const auto text = OptionValue(args, i, "--bigs-size");
            const auto item = text ? ItemOf(OneclickBigsSizeItems, *text) : std::nullopt;
            if (!item)
                return text ? bad("--bigs-size erwartet 5, 10, 20, 50, 100, 200 oder 500, nicht \"" + *text + "\"")
                            : std::nullopt;
            options.BigsSize = *item;
        } else if (arg == "--no-temp") {
            options.Temp = false;
        } else if (arg == "--no-temp-user") {
            options.TempUser = false;
        } else if (arg == "--no-temp-system") {
            options.TempWindows = false;
        } else if (arg == "--no-temp-others") {
            options.TempOthers = false;
        } else if (IsOption(arg, "--threads")) {
            const auto text = OptionValue(args, i, "--threads");
            if (!text)
                return std::nullopt;
            const auto threads = ParseThreads(*text);
            if (!threads)
                return bad("--threads erwartet eine Zahl von 1 bis 256, nicht \"" + *text + "\"");
            parsed.Scan.Threads = *threads;
        } else {
            std::fputs(OneclickUsage, stderr);
            return bad("unbekannte Option: " + arg);
        }
    }
    if (!path) {
        std::fputs(OneclickUsage, stderr);
        return bad("LAUFWERK_ODER_ORDNER fehlt");
    }
    const auto folder = CheckFolder(*path);
    if (!folder)
        return std::nullopt;
    parsed.Scan.Drive = FolderKey(*folder);
    return parsed;
}

class OneclickTerminalProgress : public OneclickProgress {
public:
    void Walking(std::string_view folder) override { Walk.Current(folder, -1); }
    void Analysing(std::string_view fileName, int percent) override
    {
        Duplicates.Current(fileName, percent);
    }
    void Phase(OneclickPhase) override
    {
        Walk.Clear();
        Duplicates.Clear();
    }

private:
    TerminalProgress Walk{"Datenträger wird gescannt... Durchsuche: "};
    TerminalProgress Duplicates{"Duplikate werden identifiziert... Analysiere: "};
};

void PrintJson(const OneclickResults& results)
{
    std::string out = "{\"duplicates\": [";
    const char* comma = "";
    for (const DuplicateGroup& group : results.Duplicates.Groups) {
        out += comma + ("\n  " + JsonDuplicateGroup(group));
        comma = ",";
    }
    out += "],\n \"bigs\": [";
    comma = "";
    for (const BigFileRow& big : results.Bigs) {
        out += comma + ("\n  {\"path\": " + JsonString(big.Path) + ", \"size\": " + std::to_string(big.Size) +
                        ", \"size_text\": " + JsonString(big.SizeText) + "}");
        comma = ",";
    }
    out += "],\n \"temp\": [";
    comma = "";
    for (const TempGroup& group : results.Temp) {
        out += comma + ("\n  {\"kind\": " + std::to_string(group.Kind) + ", \"caption\": " +
                        JsonString(group.Caption) + ", \"size\": " + std::to_string(group.Size) +
                        ", \"size_text\": " + JsonString(group.SizeText) + ", \"files\": [");
        const char* fileComma = "";
        for (const TempFileRow& file : group.Files) {
            out += fileComma + ("\n    {\"path\": " + JsonString(file.Path) + ", \"size\": " +
                                std::to_string(file.Size) + ", \"size_text\": " + JsonString(file.SizeText) + "}");
            fileComma = ",";
        }
        out += "]}";
        comma = ",";
    }
    out += "],\n \"tabs\": [" + JsonString(results.DuplicatesCaption()) + ", " + JsonString(results.BigsCaption()) +
           ", " + JsonString(results.TempCaption()) + "]}\n";
    std::fputs(out.c_str(), stdout);
}

void PrintText(const OneclickResults& results)
{
    std::printf("%s\n", results.DuplicatesCaption().c_str());
    for (const DuplicateGroup& group : results.Duplicates.Groups) {
        std::printf("  %s  %s\n", group.Digest.c_str(), group.SizeText.c_str());
        for (const std::string& file : group.Files)
            std::printf("      %s\n", file.c_str());
    }
    std::printf("\n%s\n", results.BigsCaption().c_str());
    for (const BigFileRow& big : results.Bigs)
        std::printf("  %12s  %s\n", big.SizeText.c_str(), big.Path.c_str());
    std::printf("\n%s\n", results.TempCaption().c_str());
    for (const TempGroup& group : results.Temp) {
        std::printf("  %s  %s\n", group.Caption.c_str(), group.SizeText.c_str());
        for (const TempFileRow& file : group.Files)
            std::printf("    %12s  %s\n", file.SizeText.c_str(), file.Path.c_str());
    }
}

} // namespace

int RunOneclick(const std::vector<std::string>& argList)
{
    auto args = ParseOneclickArgs(argList);
    if (!args)
        return ExitUsage;
    args->Scan.UserTemp = GetUserTempDir();
    args->Scan.WinTemp = GetWindowsTempDir();
    args->Scan.DecimalSeparator = NumberFormat::FromLocale().DecimalSeparator;

    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    const OneclickResults results = [&] {
        OneclickTerminalProgress progress; // its line is gone before the results are printed
        return RunOneclickScan(args->Scan, CancelAction, &progress);
    }();
    if (args->Json)
        PrintJson(results);
    else
        PrintText(results);
    std::fflush(stdout);
    if (CancelAction) {
        std::fputs("Abgebrochen.\n", stderr);
        return ExitCancelled;
    }
    return ExitOk;
}

} // namespace spacelens::cli
