#pragma once
// The program's run-time state: owned by the main window, handed to the
// panels by reference. Touched on the UI thread only.

#include "core/exclusions.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace spacelens::gui {

// Opens a file, folder or link with the desktop's handler; false when none could.
using UrlOpener = std::function<bool(const QUrl&)>;

struct AppState {
    // Roots of the drives, read once at start.
    std::vector<std::string> driveList;

    // Settings switches.
    bool absUtilization = false;
    bool largeIcons = true;
    bool ignoreZerofiles = true;
    bool checkUpdate = true;
    bool saveConfig = true;
    bool trashOnDelete = true;
    // Base address of the update server ("UpdateServer").
    QString updateServer;
    // What the walks leave out ("Ausgeschlossene Ordner und Dateimasken"):
    // usable patterns only.
    Exclusions excluded;

    // Folders, each with a trailing separator.
    std::string appDataDir;
    std::string userTemp;
    std::string systemTemp;

    // Tests put their own.
    UrlOpener openUrl;
    // Where "Hilfe" looks for spacelens.pdf, in order.
    QStringList helpFolders;
};

} // namespace spacelens::gui
