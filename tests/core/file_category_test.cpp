/*
 * Checks how files are sorted into types and how sizes are shown. A file's type comes from the
 * last extension of its name, with case ignored for A-Z only; on Linux it can also come from
 * library names and from the execute bits of the mode. The extension table must list each
 * extension under exactly one type, and the display names must follow type order. Per-type totals
 * of size, blocks and count are checked, and so are FormatSize's unit steps with the caller's
 * decimal separator.
 */
#include "core/analysis/file_category.h"
#include "core/analysis/format_size.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace spacelens {
namespace {

// A name and the type FileCategoryOf must give it when no mode is passed.
struct CategoryCase {
    const char* Name;
    FileCategory Expected;
};

TEST(FileCategoryOf, ClassifiesByLastExtension)
{
    // Only the text after the last dot counts, and only when it follows the last "\\", "/" or ":".
    // So "archive.tar.gz" is judged by ".gz", "clip.mp4v" is not ".mp4", "a.txt:stream" and
    // "dir.d\\readme" have no extension, and "drive:file.txt" has ".txt".
    const CategoryCase cases[] = {
        {"REPORT.PDF", FileCategory::Text},
        {"notes.txt", FileCategory::Text},
        {"setup.ini", FileCategory::Text},
        {"Photo.JPEG", FileCategory::Image},
        {"drawing.dwg", FileCategory::Image},
        {"logo.WMF", FileCategory::Image},
        {"song.MP4", FileCategory::Audio},
        {"x.ief", FileCategory::Audio},
        {"clip.mp4v", FileCategory::Other},
        {"film.dvi", FileCategory::Video},
        {"a.dif", FileCategory::Video},
        {"movie.xvid", FileCategory::Video},
        {"slides.ppt", FileCategory::Tables},
        {"anim.swf", FileCategory::Tables},
        {"setup.EXE", FileCategory::Exec},
        {"run.cmd", FileCategory::Exec},
        {"package.BPL", FileCategory::Library},
        {"control.ocx", FileCategory::Library},
        {"archive.tar.gz", FileCategory::Other},
        {"Makefile", FileCategory::Other},
        {"name.", FileCategory::Other},
        {"C:\\dir.d\\readme", FileCategory::Other},
        {"/home/u/dir.d/readme", FileCategory::Other},
        {"/home/u/dir.txt/", FileCategory::Other},
        {"drive:file.txt", FileCategory::Text},
        {"a.txt:stream", FileCategory::Other},
        {".profile", FileCategory::Other},
        {".txt", FileCategory::Text},
        {"", FileCategory::Other},
        // Only A-Z are lowered: a capital outside them matches nothing.
        {"bild.\xC3\x84PG", FileCategory::Other},
        {"/data/Fotos 2024/IMG 0001.JpG", FileCategory::Image},
    };
    // The name goes with a failing row, so the message shows which one went wrong.
    for (const auto& c : cases)
        EXPECT_EQ(FileCategoryOf(c.Name), c.Expected) << c.Name;
}

// On /usr nine files in ten were "Sonstige Dateien": Linux names its
// libraries and programs differently from Windows.
TEST(FileCategoryOf, LinuxLibrariesAndProgramsByNameAndExecuteBits)
{
    // The file-type bits of a POSIX mode (regular file, directory, symbolic link), combined below
    // with permission bits.
    constexpr uint32_t Regular = 0100000, Folder = 0040000, Link = 0120000;
    // A name like "libz.so" followed only by dot-separated numbers is a library whatever the mode,
    // while ".so" with nothing before it or "libz.SO" are not. Any execute bit, for owner, group
    // or others, can make a regular file a program. photo.jpg stays an image and script.sh stays
    // Other despite the bits, and folders, links and a mode of 0 never count as programs.
    const struct {
        const char* Name;
        uint32_t Mode;
        FileCategory Expected;
    } cases[] = {
        {"libz.so", Regular | 0644, FileCategory::Library},
        {"libz.so.1", Regular | 0644, FileCategory::Library},
        {"libz.so.1.2.13", Regular | 0755, FileCategory::Library},
        {"/usr/lib/x86_64-linux-gnu/libstdc++.so.6.0.30", Regular | 0644, FileCategory::Library},
        {"ld-linux-x86-64.so.2", Link | 0777, FileCategory::Library}, // by name, whatever it is
        {"libz.so.1a", Regular | 0644, FileCategory::Other},
        {"libz.so.", Regular | 0644, FileCategory::Other},
        {"libz.SO", Regular | 0644, FileCategory::Other},
        {".so", Regular | 0644, FileCategory::Other},
        {"/lib/.so.1", Regular | 0644, FileCategory::Other},
        {"notes.so.txt", Regular | 0644, FileCategory::Text},
        {"/usr/lib/x.so.d/readme", Regular | 0644, FileCategory::Other},
        {"ls", Regular | 0755, FileCategory::Exec},
        {"/usr/bin/python3.11", Regular | 0755, FileCategory::Exec},
        {"run-me", Regular | 0700, FileCategory::Exec},
        {"group-may", Regular | 0650, FileCategory::Exec},
        {"others-may", Regular | 0601, FileCategory::Exec},
        {".hidden-tool", Regular | 0755, FileCategory::Exec},
        {"Makefile", Regular | 0644, FileCategory::Other},
        {"Makefile", 0, FileCategory::Other}, // mode unknown
        {"script.sh", Regular | 0755, FileCategory::Other},
        {"photo.jpg", Regular | 0755, FileCategory::Image},
        {"setup.exe", Regular | 0644, FileCategory::Exec},
        {"bin", Folder | 0755, FileCategory::Other},
        {"link-to-ls", Link | 0777, FileCategory::Other},
        {"name.", Regular | 0755, FileCategory::Other},
        {"/opt/tool.d/run", Regular | 0755, FileCategory::Exec},
    };
    // std::oct prints the mode in octal, the way the rows write it.
    for (const auto& c : cases)
        EXPECT_EQ(FileCategoryOf(c.Name, c.Mode), c.Expected) << c.Name << " " << std::oct << c.Mode;
    // By name alone a library is found, a program is not.
    EXPECT_EQ(FileCategoryOf("libz.so.1"), FileCategory::Library);
    // Without a mode there are no execute bits to read, so a name with no extension is Other.
    EXPECT_EQ(FileCategoryOf("ls"), FileCategory::Other);
}

TEST(FileCategoryOf, TableHoldsEveryExtensionOnceAndMapsItBack)
{
    // Expected number of extensions per type in enum order; 10+59+22+31+10+5+3+0 = 140, the size
    // the set must reach at the end.
    const size_t expectedCounts[] = {10, 59, 22, 31, 10, 5, 3, 0};
    std::set<std::string_view> seen;
    for (int i = 0; i < FileCategoryCount; ++i) {
        const auto category = static_cast<FileCategory>(i);
        EXPECT_EQ(ExtensionsOf(category).size(), expectedCounts[i]) << DisplayName(category);
        for (std::string_view ext : ExtensionsOf(category)) {
            EXPECT_TRUE(seen.insert(ext).second) << ext << " twice";
            // Each listed extension includes its dot and must map back to its own type when put
            // after a plain name.
            EXPECT_EQ(FileCategoryOf("file" + std::string(ext)), category) << ext;
        }
    }
    EXPECT_EQ(seen.size(), 140u);
}

TEST(FileCategoryOf, DisplayNamesInCategoryOrder)
{
    const char* const names[] = {"Textdokumente",  "Bilddokumente",  "Audiodokumente",
                                 "Videodokumente", "Tabellen & Kalkulationen",
                                 "Ausführbare Dateien", "Programmbibliotheken", "Sonstige Dateien"};
    // Index i is the i-th enum value; the names run in the same order, with Other last.
    for (int i = 0; i < FileCategoryCount; ++i)
        EXPECT_EQ(DisplayName(static_cast<FileCategory>(i)), names[i]);
}

TEST(AddToCategoryTotals, AddsSizeBlocksAndOneToTheFilesCategory)
{
    // a.txt and b.TXT both land in Text: size 10+5 = 15, blocks 4096+0 = 4096, count 2. c.dll adds
    // nothing to Library's size but one to its count, so empty files are still counted.
    CategoryTotals totals;
    AddToCategoryTotals("a.txt", 10, 4096, totals);
    AddToCategoryTotals("b.TXT", 5, 0, totals);
    AddToCategoryTotals("c.dll", 0, 0, totals);
    AddToCategoryTotals("d", 7, 4096, totals);
    EXPECT_EQ(totals.SizeOf(FileCategory::Text), 15);
    EXPECT_EQ(totals.AllocatedOf(FileCategory::Text), 4096);
    // With OnDisk, SizeOf reads the blocks, the same as AllocatedOf; without a measure it gives
    // bytes, as FileSize does.
    EXPECT_EQ(totals.SizeOf(FileCategory::Text, SizeMeasure::OnDisk), 4096);
    EXPECT_EQ(totals.SizeOf(FileCategory::Other, SizeMeasure::FileSize), 7);
    EXPECT_EQ(totals.CountOf(FileCategory::Text), 2);
    EXPECT_EQ(totals.SizeOf(FileCategory::Library), 0);
    EXPECT_EQ(totals.CountOf(FileCategory::Library), 1);
    EXPECT_EQ(totals.SizeOf(FileCategory::Other), 7);
    EXPECT_EQ(totals.CountOf(FileCategory::Other), 1);
    EXPECT_EQ(totals.CountOf(FileCategory::Image) + totals.CountOf(FileCategory::Audio) + totals.CountOf(FileCategory::Video) +
                  totals.CountOf(FileCategory::Tables) + totals.CountOf(FileCategory::Exec),
              0);
}

TEST(FormatSize, UnitBoundariesWithGermanSeparator)
{
    const struct {
        int64_t Size;
        const char* Text;
    } cases[] = {
        {0, "0 Byte"},
        {1, "1 Byte"},
        {1017, "1017 Byte"},
        {1018, "0,99 KB"},
        {1024, "1,00 KB"},
        {1536, "1,50 KB"},
        {1041502, "1017,09 KB"},
        {1041503, "0,99 MB"},
        {1048576, "1,00 MB"},
        {1066498192, "1017,09 MB"},
        {1066498193, "0,99 GB"},
        {1092094149431, "1017,09 GB"},
        {1092094149432, "0,99 TB"},
        {1118304409017621, "1017,09 TB"},
        {1118304409017622, "0,99 PB"},
        {INT64_MAX, "8,00 EB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.Size, ","), c.Text) << c.Size;
}

TEST(FormatSize, UsesTheCallersSeparatorAndRejectsNegativeSizes)
{
    // The separator only appears with decimals; plain byte counts have none.
    EXPECT_EQ(FormatSize(1536, "."), "1.50 KB");
    EXPECT_EQ(FormatSize(1017, "."), "1017 Byte");
    // Any negative size throws std::domain_error, INT64_MIN included.
    EXPECT_THROW(FormatSize(-1, ","), std::domain_error);
    EXPECT_THROW(FormatSize(INT64_MIN, ","), std::domain_error);
}

} // namespace
} // namespace spacelens
