// spacelens-cli: the engine from a terminal.
#include "commands.h"

#include "core/platform/platform.h"
#include "core/texts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const Usage =
    "Aufruf: spacelens-cli BEFEHL [OPTIONEN] ...\n"
    "\n"
    "Befehle:\n"
    "  scan [--json] [--folders] [--threads N] PFAD\n"
    "        Intensiv-Scan eines Ordners: Größe, Dateien, größte Dateien,\n"
    "        Dateitypen und größte Unterordner.\n"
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(Usage, stderr);
        return cli::ExitUsage;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h") {
        std::fputs(Usage, stdout);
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
    cli::PrintError("unbekannter Befehl: " + command + " (Hilfe mit --help)");
    return cli::ExitUsage;
}
