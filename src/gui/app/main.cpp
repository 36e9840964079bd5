// The desktop program: German standard texts, the main window, the event loop.
#include "app/form_main.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Spacelens");
    QApplication::setOrganizationName("Korvane");
    QApplication::setDesktopFileName("spacelens");
    QApplication::setWindowIcon(QIcon(":/resources/icons/spacelens.svg"));

    // The standard buttons and dialogs speak German like the rest.
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    spacelens::gui::TFormMain window(QApplication::arguments().mid(1));
    window.ShowAtStart();
    return app.exec();
}
