// spacelens-cli hash: digests of files, one "DIGEST  PATH" line each.
#include "argument_parser.h"
#include "arguments.h"
#include "commands.h"
#include "output.h"
#include "terminal.h"

#include "core/hashing/file_hashing.h"
#include "core/texts.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include "core/platform/paths.h"
#else
#include <sys/stat.h>
#endif

namespace spacelens::cli {

namespace {

// Prints a digest for each file operand, using the method chosen with -m, or CRC32 when none is
// given. RunHash hashes the files one after another with HashWholeFile, and all of them share one
// cancel flag and one progress line. A digest goes to standard output as "DIGEST  PATH". A failure
// goes to stderr with a German reason from FailureText and makes the exit code a failure, but the
// remaining files are still hashed. A cancel ends the command at once, a failed write stops the
// loop, and Output::Finish turns both into the final exit code.
const char* const HashUsage = "Aufruf: spacelens-cli hash [-m crc32|sha1|sha256|sha512] DATEI...\n";

// Why a file has no digest.
std::string FailureText(const std::string& path, HashStatus status)
{
    if (status == HashStatus::NotOpened)
        return "kann nicht geöffnet werden";
    // Any status other than NotOpened and NotRegular is reported as a read that stopped before the
    // end.
    if (status != HashStatus::NotRegular)
        return "kann nicht bis zum Ende gelesen werden";
    const char* kind = "keine reguläre Datei";
#ifdef _WIN32
    if (platform::IsFolder(path))
        kind = "ein Ordner";
#else
    struct stat st {};
    // If stat fails, or the mode is none of the kinds checked below, the generic "keine reguläre
    // Datei" stays.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            kind = "ein Ordner";
        else if (S_ISFIFO(st.st_mode))
            kind = "eine FIFO (benannte Pipe)";
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            kind = "ein Gerät";
        else if (S_ISSOCK(st.st_mode))
            kind = "ein Socket";
    }
#endif
    return std::string("ist ") + kind + " und wird nicht gelesen";
}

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
    Output out;
    int exitCode = ExitOk;
    for (const std::string& path : files) {
        // Everything the file gives, also where its length says nothing.
        const HashResult result = HashWholeFile(method, path, {CancelAction, progress});
        progress.Clear();
        // This is checked before the status, so a file that finished while the cancel came in is
        // not printed.
        if (CancelAction)
            return out.Finish(EndCancelled(interrupt.ExitCode()));
        if (result.Status == HashStatus::Done) {
            out.Printf("%s  %s\n", result.Digest.c_str(), path.c_str());
            if (out.Failed())
                break; // the rest would not arrive either
        } else {
            PrintError(path + ": " + FailureText(path, result.Status));
            // Later successes do not reset it.
            exitCode = ExitFailure;
        }
    }
    return out.Finish(exitCode);
}

} // namespace spacelens::cli
