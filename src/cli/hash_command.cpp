// spacelens-cli hash: digests of files, one "DIGEST  PATH" line each.
#include "commands.h"
#include "hash_method_option.h"
#include "terminal.h"

#include "core/hashing/file_hashing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace spacelens::cli {

namespace {

const char* const HashUsage = "Aufruf: spacelens-cli hash [-m crc32|sha1|sha256|sha512] DATEI...\n";

// "Analysiere: name (P%)" on the terminal.
class HashTerminalProgress : public HashProgress {
public:
    void Analysing(std::string_view fileName, int percent) override
    {
        Line.Current(fileName, percent);
    }
    TerminalProgress Line{"Analysiere: "};
};

} // namespace

int RunHash(const std::vector<std::string>& args)
{
    HashMethod method = HashMethod::Crc32; // item 0, as in the method lists
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (IsOption(arg, "-m") || IsOption(arg, "--method"))) {
            const auto value = OptionValue(args, i, arg.rfind("--", 0) == 0 ? "--method" : "-m");
            if (!value)
                return ExitUsage;
            const auto parsed = ParseHashMethod(*value);
            if (!parsed) {
                PrintError("unbekanntes Prüfverfahren: " + *value + " (crc32, sha1, sha256 oder sha512)");
                return ExitUsage;
            }
            method = *parsed;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(HashUsage, stdout);
            return ExitOk;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            PrintError("unbekannte Option: " + arg);
            std::fputs(HashUsage, stderr);
            return ExitUsage;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        PrintError("DATEI fehlt");
        std::fputs(HashUsage, stderr);
        return ExitUsage;
    }

    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    HashTerminalProgress progress;
    int exitCode = ExitOk;
    for (const std::string& path : files) {
        HashResult result;
        if (QueryFileSize(path) == 0) {
            // An empty file has the digest of no bytes (reading it would give none).
            HashContext context = HashInit(method);
            result = {HashDone, HashFinal(context)};
        } else {
            result = HashFile(method, path, CancelAction, &progress);
        }
        progress.Line.Clear();
        if (CancelAction) {
            std::fputs("Abgebrochen.\n", stderr);
            return ExitCancelled;
        }
        if (result.Status == HashDone) {
            std::printf("%s  %s\n", result.Digest.c_str(), path.c_str());
        } else {
            PrintError(path + ": " + (result.Status == HashNoSize ? "kann nicht geöffnet werden"
                                                                  : "kann nicht bis zum Ende gelesen werden"));
            exitCode = ExitFailure;
        }
    }
    std::fflush(stdout);
    return exitCode;
}

} // namespace spacelens::cli
