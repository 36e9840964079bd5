#pragma once
// The three result tabs of a one-click scan: duplicate groups, big files and
// temporary files, in the order the trees show them (top row first).
#include "core/duplicates/duplicate_result.h"
#include "core/oneclick/temp_files.h"
#include "core/platform/platform.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

struct BigFileRow {
    std::string Path;
    int64_t Size = 0;
    platform::EntryInfo Info; // as the walk saw it: what a deletion checks
};

struct TempFileRow {
    std::string Path;
    int64_t Size = 0;
    platform::EntryInfo Info;
};

struct TempGroup {
    TempKind Kind = TempKind::Other;
    int64_t Count = 0;
    int64_t Size = 0;
    std::deque<TempFileRow> Files; // the latest (largest) first
};

// A file put on a list as it happens: a big file (TempKind::None) or a
// temporary file of that kind.
struct SortedFile {
    TempKind Temp = TempKind::None;
    std::string_view Path;
    const platform::EntryInfo& Info;
};

class OneclickResults {
public:
    // The newest big file goes on top.
    void AddBigFile(const std::string& path, const platform::EntryInfo& info);
    // Files its group (made on first need, after the existing ones) as the
    // group's first row.
    void AddTempFile(TempKind kind, const std::string& path, const platform::EntryInfo& info);

    std::string DuplicatesCaption() const; // "Dateiduplikate (N)"
    std::string BigsCaption() const;       // "Speicherfresser (N)"
    std::string TempCaption() const;       // "Temporäre Dateien (N)"

    DuplicatesResult Duplicates; // groups newest on top; Found counts the file rows
    std::deque<BigFileRow> Bigs;
    std::vector<TempGroup> Temp;
    int64_t BigsCount = 0;
    int64_t TempCount = 0;
};

// "Temp-Ordner (Benutzer), ", "Temp-Ordner (System), ", "Andere Speicherorte, ".
std::string TempGroupCaption(TempKind kind, int64_t count);

} // namespace spacelens
