#pragma once
// The one-click panel's controls as one plain record, and the values a scan
// takes from them.
#include "core/duplicates/matching.h"
#include "core/hashing/hash_method.h"

#include <cstdint>

namespace spacelens {

struct OneclickOptions {
    bool Duplicates = true;     // section " Dateiduplikate"
    TDuplicateCriteria Criteria; // "Dateiname identisch", "Dateidatum identisch", "Dateiattribute identisch"
    bool MinSizeChecked = true; // "Min. Dateigröße:"
    int MinSizeIndex = 0;       // "1 MB" ... "100 MB"
    int MethodIndex = 0;        // "CRC32 (32 Bit)" ... "SHA-512 (512 Bit)"
    bool Bigs = true;           // section " Speicherfresser"
    int BigsSizeIndex = 1;      // "5 MB" ... "500 MB"
    bool Temp = true;           // section " Temporäre Dateien"
    bool TempUser = true;       // "Temp-Ordner (Benutzer)"
    bool TempWindows = true;    // "Temp-Ordner (Windows)"
    bool TempOthers = true;     // "Andere Speicherorte"
};

// The items of the two size lists, in MB.
inline constexpr int OneclickMinSizeItems[] = {1, 2, 5, 10, 20, 50, 100};
inline constexpr int OneclickBigsSizeItems[] = {5, 10, 20, 50, 100, 200, 500};

// N MB less one byte, as every test is "greater than"; 0 when the minimum
// size is off or no valid item is chosen.
int64_t OneclickMinSize(const OneclickOptions& options);
int64_t OneclickBigsSize(const OneclickOptions& options);
HashMethod OneclickMethod(const OneclickOptions& options);

} // namespace spacelens
