// spacelens-cli hash: digests of files, one "DIGEST  PATH" line each.
#include "argument_parser.h"
#include "arguments.h"
#include "commands.h"
#include "terminal.h"

#include "core/hashing/file_hashing.h"
#include "core/texts.h"

#include <cstdio>
#include <string>

namespace spacelens::cli {

namespace {

const char* const HashUsage = "Aufruf: spacelens-cli hash [-m crc32|sha1|sha256|sha512] DATEI...\n";

} // namespace

int RunHash(const std::vector<std::string>& args)
{
    HashMethod method = HashMethod::Crc32; // item 0, as in the method lists
    std::vector<std::string> files;
    ArgumentParser parser(HashUsage, "DATEI", ArgumentParser::Operands::Many);
    parser.Value({"-m", "--method"}, MethodExpected,
                 [&](const std::string& value) { return Store(ParseHashMethod(value), method); });
    parser.Operand([&](const std::string& file) {
        files.push_back(file);
        return true;
    });
    if (const auto exitCode = parser.Parse(args))
        return *exitCode;

    std::atomic<bool> CancelAction{false};
    CancelOnInterrupt interrupt(CancelAction);
    // "Analysiere: name (P%)".
    TerminalProgress progress(std::string(AnalysingCaption) + " ");
    int exitCode = ExitOk;
    for (const std::string& path : files) {
        HashResult result;
        if (QueryFileSize(path) == 0) {
            // An empty file has the digest of no bytes (reading it would give none).
            HashContext context = HashInit(method);
            result = {HashDone, HashFinal(context)};
        } else {
            result = HashFile(method, path, {CancelAction, progress});
        }
        progress.Clear();
        if (CancelAction)
            return EndCancelled();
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
