/*
 * Parses a saved scan as a stream of JSON tokens and fills the folder records of a SavedScan,
 * refusing malformed input and anything beyond the limits. The input is an array of the major
 * version, the minor version, a metadata object and the tree. In the tree a folder is an array
 * whose first element is its info object and whose further elements are files (objects) and
 * subfolders (arrays). SavedScanParser keeps a stack of open folders, each with a FolderTally
 * reused per depth: files go into the innermost tally, and closing a folder stores that tally into
 * the folder's record and collects its linked files. Only after the whole input is read are linked
 * files counted and folder totals rolled up; a cancel, checked every few thousand entries, yields
 * an empty reading.
 */
#include "core/saved_scan/scan_import.h"

#include "core/analysis/deep_scan.h"
#include "core/analysis/folder_tally.h"
#include "core/error_text.h"
#include "core/platform/platform.h"

#include <cerrno>
#include <deque>
#include <utility>

namespace spacelens {

namespace {

// Info reports the position and checks for a cancel at entries 4096, 8192 and so on; BeginFolder
// shows the folder whose info was entry 1, 4097 and so on.
constexpr int64_t ProgressEvery = 4096;
// Only this many keys of unreadable folders are kept; ReadErrorCount still counts all of them.
constexpr size_t ReadErrorsKept = 5;
// How deep SkipValue may nest while passing over the value of a key that is not read.
constexpr int SkippedValueDepth = 64;

// What an info object of the file says of one entry.
struct EntryInfo {
    std::string Name;
    bool HasName = false;
    uint64_t Size = 0;      // asize
    uint64_t Allocated = 0; // dsize
    uint64_t Device = 0;
    bool HasDevice = false;
    uint64_t Inode = 0;
    bool HasInode = false;
    uint64_t Links = 0;
    bool LinkCounted = false; // hlnkc
    bool ReadError = false;
    bool Excluded = false;
    uint64_t Mode = 0;
};

class SavedScanParser {
public:
    SavedScanParser(ByteSource& source, int64_t totalBytes, const Operation& op, const SavedScanLimits& limits)
        : Scanner(source, limits.MaxFileBytes), TotalBytes(totalBytes), Op(op), Limits(limits),
          Scan(std::make_unique<SavedScan>())
    {
    }

    // The cancel test comes before the error test, so a cancel (which makes Info return false)
    // gives neither a scan nor a message.
    SavedScanReading Run()
    {
        const bool read = Header() && Tree() && Scanner.Take(']', "\"]\" am Ende der Datei") && Scanner.End();
        if (Op.Cancelled())
            return {};
        if (!read)
            return {nullptr, "Der gespeicherte Scan kann nicht gelesen werden: " + Scanner.Error()};
        // Reached only after a complete read, so Linked holds the groups of every folder, in the
        // order of the file.
        CountLinkedFiles(Linked, Scan->Records);
        // One file, one drive: nothing in it is the root of another.
        RollUpFolderTotals(Scan->Records, platform::MountPoints({}));
        return {std::move(Scan), {}};
    }

private:
    // Both version numbers are capped at 10000; any major version other than SavedScanMajorVersion
    // stops the read before the minor version is looked at.
    bool Header()
    {
        uint64_t major = 0, minor = 0;
        if (!Scanner.Take('[', "\"[\" am Anfang eines gespeicherten Scans") ||
            !Scanner.Unsigned(major, 10000, "die Hauptversion") )
            return false;
        if (major != SavedScanMajorVersion)
            return Scanner.Fail("Formatversion " + std::to_string(major) + " wird nicht unterstützt (nur 1)");
        return Scanner.Take(',', "\",\"") && Scanner.Unsigned(minor, 10000, "die Nebenversion") &&
               Scanner.Take(',', "\",\"") && Metadata() && Scanner.Take(',', "\",\"");
    }

    // Reads only "progname" and "timestamp" and skips every other value whatever its shape; an
    // empty object is accepted, and a repeated key overwrites the earlier value.
    bool Metadata()
    {
        if (!Scanner.Take('{', "die Angaben zur Datei in \"{\""))
            return false;
        if (Scanner.TakeIf('}'))
            return true;
        std::string key;
        do {
            if (!Scanner.String(key, 64, "ein Schlüssel in \"\\\"\"") || !Scanner.Take(':', "\":\""))
                return false;
            uint64_t number = 0;
            // The timestamp is capped at INT64_MAX, so the cast to int64_t below cannot turn it
            // negative.
            const bool ok = key == "progname"    ? Scanner.String(Scan->Program, 256, "der Programmname")
                            : key == "timestamp" ? Scanner.Unsigned(number, INT64_MAX, "die Zeit")
                                                 : Scanner.SkipValue(SkippedValueDepth);
            if (!ok)
                return false;
            if (key == "timestamp")
                Scan->Timestamp = static_cast<int64_t>(number);
        } while (Scanner.TakeIf(','));
        // Another tool's file marks only the further paths of a linked file,
        // each of them counted at the first path already.
        LinkMarksFurtherPaths = Scan->Program == "gdu";
        return Scanner.Take('}', "\",\" oder \"}\"");
    }

    // Each entry, folder or file, passes through here: it needs a "name", counts toward MaxEntries
    // and adds both of its sizes to the running Total, which is checked against MaxSize after
    // every entry.
    bool Info(EntryInfo& info)
    {
        info = {};
        if (!Scanner.Take('{', "ein Eintrag in \"{\""))
            return false;
        if (!Scanner.TakeIf('}')) {
            std::string key;
            do {
                if (!Scanner.String(key, 64, "ein Schlüssel in \"\\\"\"") || !Scanner.Take(':', "\":\"") ||
                    !Field(key, info))
                    return false;
            } while (Scanner.TakeIf(','));
            if (!Scanner.Take('}', "\",\" oder \"}\""))
                return false;
        }
        if (!info.HasName)
            return Scanner.Fail("ein Eintrag hat keinen \"name\"");
        // Entries includes the top folder; with MaxEntries 1000, the 1001st entry fails.
        if (++Scan->Entries > Limits.MaxEntries)
            return Scanner.Fail("mehr als " + std::to_string(Limits.MaxEntries) + " Einträge");
        Total += info.Size + info.Allocated;
        if (info.Size > uint64_t(Limits.MaxSize) || info.Allocated > uint64_t(Limits.MaxSize) ||
            Total > uint64_t(Limits.MaxSize))
            return Scanner.Fail("die Größen übersteigen " + std::to_string(Limits.MaxSize) + " Byte");
        // Returning false on a cancel aborts the parse; Run then returns an empty reading rather
        // than an error.
        if (Scan->Entries % ProgressEvery == 0) {
            Op.Progress.Position(Scanner.Offset(), TotalBytes);
            if (Op.Cancelled())
                return false;
        }
        return true;
    }

    // HasName and HasDevice are set before their values are read; if a read fails, the whole parse
    // fails, so a flag never survives without its value. Any "dsize" marks the whole scan as
    // having on-disk sizes. For "excluded" only the presence of the key counts; its reason is read
    // and dropped.
    bool Field(const std::string& key, EntryInfo& info)
    {
        const uint64_t size = uint64_t(Limits.MaxSize);
        if (key == "name")
            return (info.HasName = true, Scanner.String(info.Name, Limits.MaxNameBytes, "der Name"));
        if (key == "asize")
            return Scanner.Unsigned(info.Size, size, "die Größe (asize)");
        if (key == "dsize")
            return (Scan->HasBlocks = true, Scanner.Unsigned(info.Allocated, size, "die belegte Größe (dsize)"));
        if (key == "dev")
            return (info.HasDevice = true, Scanner.Unsigned(info.Device, UINT64_MAX, "das Gerät (dev)"));
        if (key == "ino")
            return (info.HasInode = true, Scanner.Unsigned(info.Inode, UINT64_MAX, "der Inode (ino)"));
        if (key == "nlink")
            return Scanner.Unsigned(info.Links, UINT32_MAX, "die Zahl der Pfade (nlink)");
        if (key == "mode")
            return Scanner.Unsigned(info.Mode, UINT32_MAX, "die Zugriffsrechte (mode)");
        if (key == "hlnkc")
            return Scanner.Bool(info.LinkCounted, "hlnkc");
        if (key == "read_error")
            return Scanner.Bool(info.ReadError, "read_error");
        if (key == "excluded") {
            std::string why;
            info.Excluded = true;
            return Scanner.String(why, 64, "der Grund des Auslassens (excluded)");
        }
        return Scanner.SkipValue(SkippedValueDepth);
    }

    // A name of one entry: a folder's or a file's own, never a path.
    bool CheckName(const std::string& name)
    {
        if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos ||
            name.find('/') != std::string::npos || name.find(platform::PathSeparator) != std::string::npos)
            return Scanner.Fail("ungültiger Name \"" + Printable(name) + "\" (leer, \".\", \"..\" oder mit \"/\")");
        return true;
    }

    // The top folder's name is its path.
    bool TopKey(const std::string& path)
    {
        std::string key = path;
        while (key.size() > 1 && (key.back() == '/' || key.back() == platform::PathSeparator))
            key.pop_back();
        bool parts = !key.empty() && key.find('\0') == std::string::npos;
        // Runs while start <= key.size(), so the part after the last separator is checked too,
        // even when it is empty.
        for (size_t start = 0; parts && start <= key.size();) {
            size_t end = key.find_first_of(std::string{'/', platform::PathSeparator}, start);
            if (end == std::string::npos)
                end = key.size();
            const std::string_view part = std::string_view(key).substr(start, end - start);
            parts = part != "." && part != "..";
            start = end + 1;
        }
        if (!parts)
            return Scanner.Fail("ungültiger Pfad des obersten Ordners \"" + Printable(path) + "\"");
        if (key.back() != '/' && key.back() != platform::PathSeparator)
            key += platform::PathSeparator;
        Scan->FolderKey = key;
        return true;
    }

    // Limits a name quoted in a message to 80 bytes and turns bytes below 0x20 into '?', so
    // control characters never reach the text.
    static std::string Printable(const std::string& name)
    {
        std::string text;
        for (const char c : name.substr(0, 80))
            text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        return text;
    }

    // The top folder's name goes through TopKey rather than CheckName, as it may be a whole path.
    // Each round either closes the innermost folder with "]" or, after ",", opens a subfolder or
    // tallies a file; the loop ends once the top folder closes, and Run then expects the outer
    // "]".
    bool Tree()
    {
        EntryInfo info;
        if (!Scanner.Take('[', "der oberste Ordner in \"[\"") || !Info(info) || !TopKey(info.Name))
            return false;
        if (!BeginFolder(info, Scan->Records.AddFolder(Scan->FolderKey)))
            return false;
        while (!Levels.empty()) {
            if (Scanner.TakeIf(']')) {
                EndFolder();
                continue;
            }
            if (!Scanner.Take(',', "\",\" oder \"]\""))
                return false;
            const int next = Scanner.Peek();
            if (next == '[') {
                // Peek has seen '[', so this Take cannot fail and needs no expectation text.
                Scanner.Take('[', "");
                if (!Subfolder(info))
                    return false;
            } else if (next == '{') {
                if (!Info(info) || !CheckName(info.Name))
                    return false;
                File(info);
            } else {
                return Scanner.Expected("ein Ordner in \"[\" oder eine Datei in \"{\"");
            }
        }
        return true;
    }

    // The depth test precedes the info read: with MaxDepth 3, a subfolder opened while three
    // folders are open is refused. PathBytes counts each open name plus one separator, so a top
    // "/data" (6) with a subfolder "a" (2) stands at 8.
    bool Subfolder(EntryInfo& info)
    {
        if (static_cast<int>(Levels.size()) >= Limits.MaxDepth)
            return Scanner.Fail("Ordner mehr als " + std::to_string(Limits.MaxDepth) + " Ebenen tief");
        if (!Info(info) || !CheckName(info.Name))
            return false;
        if (PathBytes + info.Name.size() + 1 > Limits.MaxPathBytes)
            return Scanner.Fail("ein Pfad ist länger als " + std::to_string(Limits.MaxPathBytes) + " Byte");
        Level& parent = Levels.back();
        // Its linked files so far come before the subfolder's.
        if (std::vector<LinkedFile> linked = parent.Tally.TakeLinked(); !linked.empty())
            Linked.push_back({parent.Folder, std::move(linked)});
        const FolderRecords::Folder folder =
            Scan->Records.AddSubfolder(parent.Folder, info.Name + platform::PathSeparator);
        // BeginFolder marks each folder it opens, so a record here means the same name was already
        // opened in this parent.
        if (Scan->Records.HasRecord(folder))
            return Scanner.Fail("der Ordner \"" + Printable(info.Name) + "\" steht zweimal im selben Ordner");
        // A folder without "dev" takes its parent's, which File later pairs with inodes of linked
        // files.
        if (!info.HasDevice)
            info.Device = parent.Device;
        return BeginFolder(info, folder);
    }

    // Tallies is a deque, so growing it for a new depth keeps the references in Levels valid; a
    // tally at a depth reached before is cleared and reused.
    bool BeginFolder(const EntryInfo& info, FolderRecords::Folder folder)
    {
        Scan->Records.AddRecord(folder); // marks it taken; its figures come at its end
        if (Levels.size() == Tallies.size())
            Tallies.emplace_back();
        FolderTally& tally = Tallies[Levels.size()];
        tally.Clear();
        Levels.push_back({folder, info.Device, info.Name.size() + 1, tally});
        PathBytes += info.Name.size() + 1;
        if (info.ReadError) {
            if (Scan->ReadErrors.size() < ReadErrorsKept)
                Scan->ReadErrors.push_back(Scan->Records.KeyOf(folder));
            ++Scan->ReadErrorCount;
        }
        if (Scan->Entries % ProgressEvery == 1)
            Op.Progress.Current(Scan->Records.KeyOf(folder), -1);
        return true;
    }

    // Store writes the tally's figures into the folder's record; the folder's name bytes leave
    // PathBytes with it.
    void EndFolder()
    {
        Level& level = Levels.back();
        if (LinkedFiles linked = level.Tally.Store(Scan->Records, level.Folder); !linked.Files.empty())
            Linked.push_back(std::move(linked));
        PathBytes -= level.NameBytes;
        Levels.pop_back();
    }

    // Excluded entries are only counted. A file with an inode that is marked hlnkc or has more
    // than one link is tallied as linked under (device, inode); the device falls back to its
    // folder's. Sizes are capped at MaxSize and mode at UINT32_MAX by Field, so the casts keep
    // their values.
    void File(const EntryInfo& info)
    {
        if (info.Excluded) {
            ++Scan->Excluded;
            return;
        }
        if (LinkMarksFurtherPaths && info.LinkCounted)
            return;
        Level& level = Levels.back();
        const auto size = static_cast<int64_t>(info.Size);
        const auto allocated = static_cast<int64_t>(info.Allocated);
        const FileCategory category = FileCategoryOf(info.Name, static_cast<uint32_t>(info.Mode));
        if (info.HasInode && (info.LinkCounted || info.Links > 1))
            level.Tally.AddLinkedFile({{info.HasDevice ? info.Device : level.Device, info.Inode}, info.Name, size,
                                       allocated, category});
        else
            level.Tally.AddFile(info.Name, size, allocated, category);
    }

    // NameBytes undoes this level's share of PathBytes; Tally refers into Tallies.
    struct Level {
        FolderRecords::Folder Folder;
        uint64_t Device;
        size_t NameBytes;
        FolderTally& Tally;
    };

    JsonScanner Scanner;
    int64_t TotalBytes;
    const Operation& Op;
    const SavedScanLimits& Limits;
    std::unique_ptr<SavedScan> Scan;
    bool LinkMarksFurtherPaths = false;
    uint64_t Total = 0;
    size_t PathBytes = 0;
    std::vector<Level> Levels;
    std::deque<FolderTally> Tallies; // one per depth, kept for their memory
    std::vector<LinkedFiles> Linked; // in the order of the file
};

// Holds a reference, so the ReadFile must outlive the source.
class FileSource : public ByteSource {
public:
    explicit FileSource(platform::ReadFile& file) : File(file) {}
    int64_t Read(char* buffer, int64_t count) override { return File.Read(buffer, count); }

private:
    platform::ReadFile& File;
};

} // namespace

SavedScanReading ReadSavedScan(ByteSource& source, int64_t totalBytes, const Operation& op,
                               const SavedScanLimits& limits)
{
    return SavedScanParser(source, totalBytes, op, limits).Run();
}

// The size is checked before any byte is read and also serves as the total for progress; errno is
// read right after the failed open.
SavedScanReading ReadSavedScanFile(const std::string& path, const Operation& op, const SavedScanLimits& limits)
{
    platform::ReadFile file = platform::ReadFile::Open(path, true);
    if (!file.Valid())
        return {nullptr, "Die Datei kann nicht geöffnet werden: " + path + " (" + ErrorText(errno) + ")"};
    const int64_t size = file.Size();
    if (size > limits.MaxFileBytes)
        return {nullptr, "Die Datei ist zu groß für einen gespeicherten Scan (" + std::to_string(size) +
                             " Byte, höchstens " + std::to_string(limits.MaxFileBytes) + "): " + path};
    FileSource source(file);
    return ReadSavedScan(source, size, op, limits);
}

} // namespace spacelens
