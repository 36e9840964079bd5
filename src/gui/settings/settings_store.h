#pragma once
// The values kept in QSettings("Korvane", "Spacelens") between runs, and the
// rules for reading and writing them.
#include "oneclick/oneclick_options.h"

#include <QString>

#include <string>
#include <vector>

class QSettings;

namespace spacelens::gui {

struct GeneralSettings {
    bool ignoreZerofiles = true;
    bool checkUpdate = true;
    bool largeIcons = true;
    bool absUtilization = false;
    bool saveConfig = true;
    bool trashOnDelete = true; // what the Delete key does in the result lists
    bool sizeOnDisk = false; // the storage panel's sizes as the files' blocks on the drive
};

// Where the update check and download go unless "UpdateServer" names
// another http or https address.
inline const QString DefaultUpdateServer = QStringLiteral("https://update.korvane.de");

struct SettingsValues {
    GeneralSettings general;
    QString updateServer = DefaultUpdateServer; // read only, never written
    int drivesMenuWidth = 0;
    int duplicatesMenuWidth = 0;
    int oneclickMenuWidth = 0;
    int currentMenu = 0; // 1 to 4; anything else leaves the panel as it is
    StoredOneclickOptions oneclick;
    // The duplicate search's reference folders, with trailing separators;
    // kept whatever "SaveConfig" says, as they guard files.
    std::vector<std::string> referenceFolderKeys;
    // "Ausgeschlossene Ordner und Dateimasken", in the user's order; kept
    // whatever "SaveConfig" says, as they change every result. A stored
    // pattern the walks cannot use is dropped when read.
    std::vector<std::string> exclusionPatterns;
};

// A stored width must leave the side panel usable and the window sensible.
inline constexpr int StoredMenuWidthMax = 4096;

// Reads over `values`. The general switches and the update server fall back
// to their defaults; the
// layout and the one-click options are read only when "SaveConfig" is stored
// as true, and each of them keeps what `values` holds when it is missing, of
// another type or out of range.
void readSettings(QSettings& store, SettingsValues& values);

// Writes the general switches and the one-click options, and the layout when
// `SaveConfig` is true. Gives false when the store could not be written.
bool writeSettings(QSettings& store, const SettingsValues& values);

} // namespace spacelens::gui
