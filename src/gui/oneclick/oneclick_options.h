#pragma once
// The options of the one-click scan as they are kept between runs; the
// initial states are those of a first start.
namespace spacelens::gui {

struct TOneclickOptions {
    int Drive = -1; // position in the drive list, -1 for none
    bool Duplicates = true;
    bool DuplicatesFilename = false;
    bool DuplicatesFiledate = false;
    bool DuplicatesFileattributes = false;
    bool DuplicatesFilesize = true;
    int DuplicatesDate = 0;    // "Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"
    int DuplicatesMinSize = 0; // "1 MB" ... "100 MB"
    int DuplicatesMethod = 0;  // CRC32, SHA-1, SHA-256, SHA-512
    bool Bigs = true;
    int BigsSize = 1; // "5 MB" ... "500 MB"
    bool Temp = true;
    bool TempUser = true;
    bool TempWindows = true;
    bool TempOthers = true;

    bool operator==(const TOneclickOptions&) const = default;
};

inline constexpr int OneclickDateItems = 3;
inline constexpr int OneclickMinSizeItems = 7;
inline constexpr int OneclickMethodItems = 4;
inline constexpr int OneclickBigsSizeItems = 7;

} // namespace spacelens::gui
