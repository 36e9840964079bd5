#pragma once
// The one-click panel's controls as one plain record, and the values a scan
// takes from them.
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"
#include "core/hashing/hash_method.h"
#include "core/size_lists.h"

#include <cstdint>

namespace spacelens {

struct OneclickOptions {
    bool Duplicates = true;                // section " Dateiduplikate"
    bool DuplicatesFilename = false;       // "Dateiname identisch"
    bool DuplicatesFiledate = false;       // "Dateidatum identisch"
    int DuplicatesDate = 0;                // "Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"
    bool DuplicatesFileattributes = false; // "Dateiattribute identisch"
    bool DuplicatesFilesize = true;        // "Min. Dateigröße:"
    int DuplicatesMinSize = 0;             // "1 MB" ... "100 MB"
    int DuplicatesMethod = 0;              // "CRC32 (32 Bit)" ... "SHA-512 (512 Bit)"
    bool Bigs = true;                      // section " Speicherfresser"
    int BigsSize = 1;                      // "5 MB" ... "500 MB"
    bool Temp = true;                      // section " Temporäre Dateien"
    bool TempUser = true;                  // "Temp-Ordner (Benutzer)"
    bool TempWindows = true;               // "Temp-Ordner (System)"
    bool TempOthers = true;                // "Andere Speicherorte"

    bool operator==(const OneclickOptions&) const = default;
};

// The counts of the date and method lists (the size lists are in size_lists.h).
inline constexpr int OneclickDateItemCount = 3;
inline constexpr int OneclickMethodItemCount = 4;

// The stored thresholds of the chosen items; 0 when the minimum size is off
// or no valid item is chosen.
int64_t OneclickMinSize(const OneclickOptions& options);
int64_t OneclickBigsSize(const OneclickOptions& options);
HashMethod OneclickMethod(const OneclickOptions& options);
// The pair criteria; without a valid date item the date test passes.
DuplicateCriteria OneclickCriteria(const OneclickOptions& options);

} // namespace spacelens
