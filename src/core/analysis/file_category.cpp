#include "core/analysis/file_category.h"

#include "core/ascii.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace spacelens {

namespace {

struct CategoryInfo {
    std::string_view Name;
    std::vector<std::string_view> Extensions;
};

const std::array<CategoryInfo, FileCategoryCount>& CategoryTable()
{
    static const std::array<CategoryInfo, FileCategoryCount> table{{
        {"Textdokumente",
         {".txt", ".doc", ".odt", ".ott", ".ini", ".rtf", ".xml", ".pdf", ".pas", ".log"}},
        {"Bilddokumente",
         {".ami", ".apx", ".bmp", ".bw",   ".cpt", ".cur",  ".dds",      ".fif", ".fpx", ".gbr",
          ".gif", ".giff", ".ico", ".img", ".jp2", ".jpg",  ".jpeg",     ".jpe", ".jng", ".kdc",
          ".lbm", ".mac", ".msk", ".msp",  ".pbm", ".pct",  ".pcx",      ".pgm", ".pic", ".png",
          ".ppm", ".psd", ".psp", ".pspimage", ".qti", ".qtif", ".ras",  ".raw", ".rgb", ".rle",
          ".tga", ".bpx", ".icb", ".pix",  ".tif", ".tiff", ".xbm",      ".xcf", ".xpm", ".ai",
          ".cdr", ".cgm", ".cmx", ".des",  ".dwg", ".dwf",  ".emf",      ".eps", ".wmf"}},
        {"Audiodokumente",
         {".pcm", ".aif", ".aiff", ".aifc", ".ief", ".snd", ".au", ".wav", ".aud", ".svx", ".voc",
          ".smp", ".m4a", ".mp4", ".mp3", ".ogg", ".wma", ".mp1", ".mp2", ".aac", ".mpc", ".ra"}},
        {"Videodokumente",
         {".asx", ".avi", ".avr", ".bsf", ".dc8", ".dif", ".div", ".divx", ".dvi", ".dvx", ".gvi",
          ".m1v", ".mov", ".mpg", ".mpe", ".mpeg", ".mpg4", ".mv4", ".ogm", ".qt", ".rax", ".rf",
          ".rm", ".rv", ".svd", ".ts", ".vcd", ".vid", ".vob", ".wmv", ".xvid"}},
        {"Tabellen & Kalkulationen",
         {".swf", ".xlsx", ".xlsm", ".xlsb", ".xltx", ".xls", ".xlt", ".ppt", ".biff", ".pps"}},
        {"Ausführbare Dateien", {".exe", ".com", ".bat", ".cmd", ".pif"}},
        {"Programmbibliotheken", {".dll", ".ocx", ".bpl"}},
        {"Sonstige Dateien", {}},
    }};
    return table;
}

// An extension without its dot, lower case, as one number: the longest in
// the lists has eight letters. Nothing for a longer one.
std::optional<uint64_t> PackedExtension(std::string_view extension)
{
    if (extension.size() > 8)
        return std::nullopt;
    uint64_t packed = 0;
    for (size_t i = 0; i < extension.size(); ++i)
        packed |= uint64_t(static_cast<unsigned char>(LowerAsciiLetter(extension[i]))) << (8 * i);
    return packed;
}

// The lists are disjoint, so one lookup gives the same answer as testing
// them in order. A hash table of the packed extensions, mostly empty so
// that a lookup seldom goes past one slot: a scan looks up every file's.
class ExtensionTable {
public:
    ExtensionTable()
    {
        for (int i = 0; i < FileCategoryCount; ++i)
            for (std::string_view ext : CategoryTable()[i].Extensions) {
                const uint64_t packed = *PackedExtension(ext.substr(1));
                size_t slot = SlotOf(packed);
                while (Slots[slot].Packed != 0)
                    slot = (slot + 1) % SlotCount;
                Slots[slot] = {packed, static_cast<FileCategory>(i)};
            }
    }

    std::optional<FileCategory> Find(uint64_t packed) const
    {
        if (packed == 0)
            return std::nullopt; // no extension; an empty slot holds 0
        for (size_t slot = SlotOf(packed); Slots[slot].Packed != 0; slot = (slot + 1) % SlotCount)
            if (Slots[slot].Packed == packed)
                return Slots[slot].Category;
        return std::nullopt;
    }

private:
    static constexpr size_t SlotCount = 1024;
    static size_t SlotOf(uint64_t packed) { return (packed * 0x9E3779B97F4A7C15ull) >> 54; }

    struct Slot {
        uint64_t Packed = 0;
        FileCategory Category = FileCategory::Other;
    };
    std::array<Slot, SlotCount> Slots{};
};

const ExtensionTable& Extensions()
{
    static const ExtensionTable table;
    return table;
}

#ifdef _WIN32
constexpr bool UnixNames = false;
#else
constexpr bool UnixNames = true; // libraries and programs as Linux names them
#endif

constexpr std::string_view NameEnds = ".\\:/"; // the dot, then the separators

// Where the last of NameEnds stands in the name, or npos. One pass from the
// end: this runs for every file of a scan.
size_t LastNameEnd(std::string_view fileName)
{
    for (size_t i = fileName.size(); i-- > 0;) {
        const char c = fileName[i];
        if (c == '.' || c == '/' || c == '\\' || c == ':')
            return i;
    }
    return std::string_view::npos;
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The dot that starts the name's extension, or npos when it has none. A dot
// that starts the name makes it hidden, not an extension.
size_t ExtensionDot(std::string_view fileName)
{
    const size_t last = LastNameEnd(fileName);
    if (last == std::string_view::npos || fileName[last] != '.')
        return std::string_view::npos;
    if (last == 0 || NameEnds.substr(1).find(fileName[last - 1]) != std::string_view::npos)
        return std::string_view::npos;
    return last;
}

// "libz.so", "libz.so.1", "libz.so.1.2.13": ".so", then version numbers.
bool IsSharedLibraryName(std::string_view fileName)
{
    std::string_view rest = fileName;
    for (;;) {
        const size_t dot = ExtensionDot(rest);
        if (dot == std::string_view::npos)
            return false;
        const std::string_view part = rest.substr(dot + 1);
        if (part == "so")
            return true;
        if (!IsDigits(part))
            return false;
        rest = rest.substr(0, dot);
    }
}

// A regular file with an execute bit (of owner, group or others), named
// without an extension (or with a version number in its place).
bool IsProgramWithoutExtension(std::string_view fileName, uint32_t mode)
{
    constexpr uint32_t TypeBits = 0170000, RegularFile = 0100000, AnyExecute = 0111;
    if ((mode & TypeBits) != RegularFile || (mode & AnyExecute) == 0)
        return false;
    const size_t dot = ExtensionDot(fileName);
    return dot == std::string_view::npos || IsDigits(fileName.substr(dot + 1));
}

} // namespace

std::string_view DisplayName(FileCategory category)
{
    return CategoryTable()[static_cast<int>(category)].Name;
}

const std::vector<std::string_view>& ExtensionsOf(FileCategory category)
{
    return CategoryTable()[static_cast<int>(category)].Extensions;
}

void CategoryTotals::Add(const CategoryTotals& other)
{
    for (size_t i = 0; i < Sizes.size(); ++i) {
        Sizes[i] += other.Sizes[i];
        Counts[i] += other.Counts[i];
        Allocated[i] += other.Allocated[i];
    }
}

FileCategory FileCategoryOf(std::string_view fileName)
{
    const size_t last = LastNameEnd(fileName);
    if (last == std::string_view::npos || fileName[last] != '.')
        return FileCategory::Other;
    if (const auto packed = PackedExtension(fileName.substr(last + 1)))
        if (const auto category = Extensions().Find(*packed))
            return *category;
    return UnixNames && IsSharedLibraryName(fileName) ? FileCategory::Library : FileCategory::Other;
}

FileCategory FileCategoryOf(std::string_view fileName, uint32_t mode)
{
    const FileCategory byName = FileCategoryOf(fileName);
    if (byName == FileCategory::Other && UnixNames && IsProgramWithoutExtension(fileName, mode))
        return FileCategory::Exec;
    return byName;
}

void AddToCategoryTotals(std::string_view fileName, int64_t size, int64_t allocated, CategoryTotals& totals)
{
    AddToCategoryTotals(FileCategoryOf(fileName), size, allocated, totals);
}

void AddToCategoryTotals(FileCategory category, int64_t size, int64_t allocated, CategoryTotals& totals)
{
    // Plain two's-complement sums, as the totals have always been kept.
    totals.SizeOf(category) = static_cast<int64_t>(static_cast<uint64_t>(totals.SizeOf(category)) +
                                                   static_cast<uint64_t>(size));
    totals.CountOf(category) += 1;
    totals.AllocatedOf(category) += allocated;
}

} // namespace spacelens
