/*
 * Loads Qt's German translation of its base module from Qt's own translations folder and installs
 * it for the whole application.
 */
#include "common/german_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace spacelens::gui {

bool installGermanQtTexts(QTranslator& translator)
{
    if (!translator.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The translator must stay alive as long as it is installed.
    return QCoreApplication::installTranslator(&translator);
}

} // namespace spacelens::gui
