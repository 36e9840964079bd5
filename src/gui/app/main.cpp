// The desktop program: German standard texts, the main window, the event loop.
#include "app/command_line.h"
#include "app/main_window.h"
#include "common/german_texts.h"
#include "core/platform/platform.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char** argv)
{
    spacelens::platform::GiveLargeBuffersBack();
    spacelens::platform::KeepFreesBrief();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Spacelens");
    QApplication::setOrganizationName("Korvane");
    QApplication::setDesktopFileName("spacelens");
    QApplication::setWindowIcon(QIcon(":/resources/icons/spacelens.svg"));

    // The translator has to outlive app.exec(), because Qt looks up its texts while the program
    // runs. If installing it fails, the program still runs with English standard texts.
    QTranslator qtGerman;
    if (!spacelens::gui::installGermanQtTexts(qtGerman))
        qWarning("Qt's German translation (qtbase_de.qm) is missing; standard buttons stay English.");

    // QApplication::arguments() is read after QApplication has taken out the options Qt handles
    // itself. When the parse gives an exit code, the program ends with that code before any window
    // is built.
    const spacelens::gui::CommandLine commandLine = spacelens::gui::parseCommandLine(QApplication::arguments());
    if (commandLine.exitCode)
        return *commandLine.exitCode;

    // The window gets only the arguments the parse left for it. showAtStart fits and centres the
    // window, then maximises it, before the event loop starts.
    spacelens::gui::MainWindow window(commandLine.windowArguments);
    window.showAtStart();
    return app.exec();
}
