#pragma once
// The eight file-type categories, chosen by extension, and on Linux also by
// the names of shared libraries and the execute bits of a file.
#include "core/analysis/size_measure.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace spacelens {

enum class FileCategory { Text, Image, Audio, Video, Tables, Exec, Library, Other };
inline constexpr int FileCategoryCount = 8;

// "Textdokumente" ... "Sonstige Dateien".
std::string_view DisplayName(FileCategory category);

// Byte total, blocks on the drive and file count per category.
struct CategoryTotals {
    std::array<int64_t, FileCategoryCount> Sizes{};
    std::array<int64_t, FileCategoryCount> Counts{};
    std::array<int64_t, FileCategoryCount> Allocated{}; // what the files take on the drive

    int64_t& SizeOf(FileCategory category) { return Sizes[static_cast<size_t>(category)]; }
    int64_t& CountOf(FileCategory category) { return Counts[static_cast<size_t>(category)]; }
    int64_t SizeOf(FileCategory category) const { return Sizes[static_cast<size_t>(category)]; }
    int64_t CountOf(FileCategory category) const { return Counts[static_cast<size_t>(category)]; }
    int64_t& AllocatedOf(FileCategory category) { return Allocated[static_cast<size_t>(category)]; }
    int64_t AllocatedOf(FileCategory category) const { return Allocated[static_cast<size_t>(category)]; }
    int64_t SizeOf(FileCategory category, SizeMeasure measure) const
    {
        return measure == SizeMeasure::OnDisk ? AllocatedOf(category) : SizeOf(category);
    }
    // Adds every total of the other set to this one.
    void Add(const CategoryTotals& other);

    bool operator==(const CategoryTotals&) const = default;
};

// The extension is what follows the last ".", "\" or ":" when that is a dot
// (Windows names keep their meaning); "/" ends it too, so a dot in a folder
// name never counts. On Linux the name of a shared library ("libz.so",
// "libz.so.1", "libz.so.1.2.13") is a library too.
FileCategory FileCategoryOf(std::string_view fileName);

// The same, and on Linux a regular file with an execute bit whose name has no
// extension, or a version number in its place ("python3.11"), is a program.
// mode: the type and permission bits (EntryInfo::Mode); 0 when not known.
FileCategory FileCategoryOf(std::string_view fileName, uint32_t mode);

// The extensions of one category, in table order (lower case, with the dot).
const std::vector<std::string_view>& ExtensionsOf(FileCategory category);

// allocated: what the file takes on the drive.
void AddToCategoryTotals(std::string_view fileName, int64_t size, int64_t allocated, CategoryTotals& totals);
void AddToCategoryTotals(FileCategory category, int64_t size, int64_t allocated, CategoryTotals& totals);

} // namespace spacelens
