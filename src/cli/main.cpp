// spacelens-cli: the engine from a terminal.
#include "arguments.h"
#include "commands.h"

#include "core/platform/platform.h"
#include "core/texts.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// Entry point: it gathers the arguments, takes the first one as the command and hands the rest to
// the matching Run function, whose result becomes the process exit code. On Windows the arguments
// are read from the wide command line and converted to UTF-8, stdout and stderr are switched to
// binary, and the console is set to UTF-8; elsewhere argv is used as it is. With no arguments the
// usage goes to stderr with the usage exit code. --help and -h print it to stdout, followed by the
// exclusion rules, and --version prints the short and the four-part version. PrintError and
// EndCancelled give every command the same stderr form for messages and for the cancel note.
const char* const Usage =
    "Aufruf: spacelens-cli BEFEHL [OPTIONEN] ...\n"
    "\n"
    "Befehle:\n"
    "  scan [--json] [--folders] [--threads N] [--exclude MUSTER]... PFAD\n"
    "        Intensiv-Scan eines Ordners: Größe, Dateien, größte Dateien,\n"
    "        Dateitypen und größte Unterordner.\n"
    "  scan --export DATEI PFAD\n"
    "        Speichert den Scan eines Ordners als JSON-Datei im Exportformat\n"
    "        von Festplattenbelegungs-Programmen (ncdu, gdu: -f DATEI).\n"
    "  dupes [OPTIONEN] PFAD...\n"
    "        Duplikatsuche: Dateien mit identischem Inhalt (Optionen: dupes --help).\n"
    "  oneclick [OPTIONEN] LAUFWERK_ODER_ORDNER\n"
    "        One-click-Scan: Dateiduplikate, Speicherfresser und temporäre\n"
    "        Dateien in einem Durchgang (Optionen: oneclick --help).\n"
    "  hash [-m crc32|sha1|sha256|sha512] DATEI...\n"
    "        Prüfsummen von Dateien.\n"
    "\n"
    "  --help       diese Hilfe anzeigen\n"
    "  --version    Programmversion anzeigen\n";

#ifdef _WIN32
// The arguments as UTF-8, from the wide command line (argv holds them in the
// ANSI code page, which cannot name every file).
std::vector<std::string> Utf8Arguments()
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return args;
    // i starts at 1 to skip the program name, the same as argv + 1 below.
    for (int i = 1; i < count; ++i) {
        const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        // With -1 as the input length, the count includes the terminating NUL, so the string is
        // made one shorter. An empty argument (count 1) or a failed conversion (count 0) stays
        // empty and skips the second call.
        std::string arg(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
        if (length > 1)
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), length, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    ::LocalFree(wide);
    return args;
}
#endif

} // namespace

namespace spacelens::cli {

void PrintError(const std::string& message)
{
    std::fprintf(stderr, "spacelens-cli: %s\n", message.c_str());
}

int EndCancelled(int exitCode)
{
    std::fprintf(stderr, "%s\n", CancelledText);
    return exitCode;
}

} // namespace spacelens::cli

int main(int argc, char** argv)
{
    using namespace spacelens;
    platform::GiveLargeBuffersBack();
#ifdef _WIN32
    // Output as it is written: UTF-8 bytes, lines ended as the command ends
    // them (the export's CRLF stays CRLF), on a console shown as UTF-8.
    (void)argc;
    (void)argv;
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args = Utf8Arguments();
#else
    std::vector<std::string> args(argv + 1, argv + argc);
#endif
    if (args.empty()) {
        std::fputs(Usage, stderr);
        return cli::ExitUsage;
    }
    // This is a copy, not a reference, because the erase on the next line would leave a reference
    // to the front dangling.
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h") {
        std::fputs(Usage, stdout);
        std::fputs("\n", stdout);
        std::fputs(cli::ExclusionRules, stdout);
        return cli::ExitOk;
    }
    if (command == "--version") {
        const auto version = platform::GetProgramVersion();
        std::printf("spacelens-cli %s (%u.%u.%u.%u)\n", platform::ShortVersionText(version).c_str(),
                    version.Major, version.Minor, version.Release, version.Build);
        return cli::ExitOk;
    }
    if (command == "scan")
        return cli::RunScan(args);
    if (command == "dupes")
        return cli::RunDupes(args);
    if (command == "hash")
        return cli::RunHash(args);
    if (command == "oneclick")
        return cli::RunOneclick(args);
    // Any other first word, including an unknown option, is a usage error.
    cli::PrintError("unbekannter Befehl: " + command + " (Hilfe mit --help)");
    return cli::ExitUsage;
}
