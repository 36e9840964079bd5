/*
 * Parses the program's arguments with QCommandLineParser and prints help, the version or a parse
 * error itself. It returns either the positional folders for the window or an exit code that ends
 * the program.
 */
#include "app/command_line.h"

#include "core/platform/platform.h"

#include <QCommandLineParser>

#include <cstdio>

namespace spacelens::gui {

namespace {

QString versionText()
{
    const platform::ProgramVersion v = platform::GetProgramVersion();
    return QString("Spacelens %1.%2.%3.%4\n").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Festplattenanalyse und Duplikatsuche");
    const QCommandLineOption help({"h", "help"}, "Zeigt diese Hilfe an und beendet das Programm.");
    const QCommandLineOption version({"v", "version"}, "Zeigt die Versionsnummer an und beendet das Programm.");
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument("ORDNER", "Ordner, der in der Speicherbelegung gewählt und analysiert wird.",
                                 "[ORDNER]");
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "spacelens: %s\n", qPrintable(parser.errorText()));
        // An unknown option or another parse error gives exit code 2 after the message on stderr.
        return {{}, 2};
    }
    if (parser.isSet(help)) {
        // Help and version go to stdout and end with code 0.
        std::fputs(qPrintable(parser.helpText()), stdout);
        return {{}, 0};
    }
    if (parser.isSet(version)) {
        std::fputs(qPrintable(versionText()), stdout);
        return {{}, 0};
    }
    // Every positional argument is passed on, and no exit code means the window opens.
    return {parser.positionalArguments(), std::nullopt};
}

} // namespace spacelens::gui
