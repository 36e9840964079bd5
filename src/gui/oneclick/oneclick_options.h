#pragma once
// The one-click options as the options page shows them and the settings keep
// them (list positions), and the scan options they stand for. The initial
// states are those of a first start.
#include "core/oneclick/oneclick_options.h"

namespace spacelens::gui {

struct OneclickChoices {
    bool duplicates = true;                // section " Dateiduplikate"
    bool duplicatesFilename = false;       // "Dateiname identisch"
    bool duplicatesFiledate = false;       // "Dateidatum identisch"
    int duplicatesDate = 0;                // "Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"
    bool duplicatesFileattributes = false; // "Dateiattribute identisch"
    bool duplicatesFilesize = true;        // "Min. Dateigröße:"
    int duplicatesMinSize = 0;             // "1 MB" ... "100 MB"
    int duplicatesMethod = 0;              // "CRC32 (32 Bit)" ... "SHA-512 (512 Bit)"
    bool bigs = true;                      // section " Speicherfresser"
    int bigsSize = 1;                      // "5 MB" ... "500 MB"
    bool temp = true;                      // section " Temporäre Dateien"
    bool tempUser = true;                  // "Temp-Ordner (Benutzer)"
    bool tempSystem = true;                // "Temp-Ordner (System)"
    bool tempOthers = true;                // "Andere Speicherorte"

    bool operator==(const OneclickChoices&) const = default;
};

// The item counts of the date and method lists (the size lists are in size_lists.h).
inline constexpr int OneclickDateItemCount = 3;
inline constexpr int OneclickMethodItemCount = 4;

// A position that names no item turns its test off: no minimum size, no big
// files, no date comparison.
OneclickOptions scanOptionsOf(const OneclickChoices& choices);

// What is kept between runs: the choices and the chosen drive.
struct StoredOneclickOptions : OneclickChoices {
    int drive = -1; // position in the drive list, -1 for none

    bool operator==(const StoredOneclickOptions&) const = default;
};

} // namespace spacelens::gui
