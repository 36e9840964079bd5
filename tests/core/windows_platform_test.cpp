// The Windows platform layer on real files: junctions are never followed,
// paths longer than 260 characters are walked, read and deleted, a read-only
// file and a file held open by another program are refused with a reason,
// and drives, folders and paths take the Windows form.
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"
#include "core/hashing/file_hashing.h"
#include "core/oneclick/oneclick_scan.h"
#include "core/oneclick/temp_files.h"
#include "core/platform/delete_file.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>
#include <winioctl.h>

namespace spacelens {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Converts through std::filesystem::path to the wide form that the W-suffixed Windows calls take.
std::wstring Wide(const std::string& path)
{
    return fs::path(path).wstring();
}

// A junction (mount-point reparse point) at linkPath to the folder target.
// Gives an empty text when made, else why the system refused.
std::string MakeJunction(const std::string& linkPath, const std::string& target)
{
    // A mount-point reparse point is set on an existing empty folder, so the folder is made first.
    if (!::CreateDirectoryW(Wide(linkPath).c_str(), nullptr))
        return "CreateDirectoryW failed";
    const std::wstring substitute = L"\\??\\" + Wide(target);
    const std::wstring print = Wide(target);
    // REPARSE_DATA_BUFFER's mount-point form: header, four offsets, both names with their zeros.
    const size_t pathBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    // 8 header bytes (tag, data length, reserved) and 8 bytes of offsets and lengths come before
    // the names. The zero fill supplies the reserved field and both terminators.
    std::vector<unsigned char> buffer(8 + 8 + pathBytes, 0);
    // Writes a 16-bit value little-endian at a byte offset.
    const auto put16 = [&](size_t at, size_t value) {
        buffer[at] = static_cast<unsigned char>(value & 0xFF);
        buffer[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    // The data length counts everything after the 8-byte header: the four 16-bit fields plus the
    // names.
    put16(4, 8 + pathBytes);                                // data length
    put16(8, 0);                                            // substitute name offset
    put16(10, substitute.size() * sizeof(wchar_t));         // its length
    // The print name starts right after the substitute's terminating zero.
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));   // print name offset
    put16(14, print.size() * sizeof(wchar_t));              // its length
    std::memcpy(buffer.data() + 16, substitute.c_str(), substitute.size() * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                print.size() * sizeof(wchar_t));
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all, and
    // FILE_FLAG_OPEN_REPARSE_POINT opens the folder itself rather than anything it points to.
    const HANDLE folder = ::CreateFileW(Wide(linkPath).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return "the new folder could not be opened";
    DWORD returned = 0;
    const bool set = ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                       static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    // Read before CloseHandle, which could replace the last error.
    const DWORD error = ::GetLastError();
    ::CloseHandle(folder);
    if (!set)
        return "FSCTL_SET_REPARSE_POINT failed with error " + std::to_string(error);
    // The attribute check confirms the reparse point really took.
    const DWORD attributes = ::GetFileAttributesW(Wide(linkPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return "the folder shows no reparse point afterwards";
    // An empty text means the junction was made.
    return {};
}

// Records each listed entry's name with the kind the listing reports, for lookups after
// ListEntries.
class EntryNames : public platform::FolderEntryVisitor {
public:
    bool Entry(std::string_view name, const platform::EntryInfo& info) override
    {
        Kinds.emplace_back(std::string(name), info.Kind);
        return true;
    }
    std::vector<std::pair<std::string, platform::EntryKind>> Kinds;
};

CandidateList CandidatesBelow(const std::string& key)
{
    // Static, so the flag outlives the call that refers to it.
    static std::atomic<bool> cancel{false};
    CollectOptions options;
    // Turned off so that small test files become candidates too.
    options.MinSizeChecked = false;
    const Operation op{cancel};
    CandidateCollector collector(options, op);
    // The key plus "*" selects everything below that folder.
    collector.CollectSelection({key + "*"});
    return collector.TakeList();
}

// Sorts a copy, so a group's file order does not matter in comparisons.
std::vector<std::string> Sorted(std::vector<std::string> files)
{
    std::sort(files.begin(), files.end());
    return files;
}

TEST(WindowsJunction, IsListedAsALinkAndNeverEntered)
{
    TempTree tree;
    const std::string content = testing::RandomBytes(5000, 1);
    tree.Write("target/copy.bin", content);
    tree.Write("own/original.bin", content);
    // Skipped rather than failed when the system refuses the junction, with the reason
    // MakeJunction gives.
    if (const std::string why = MakeJunction(tree.Path("junction"), tree.Path("target")); !why.empty())
        GTEST_SKIP() << "this system makes no junction (" << why << ")";

    EntryNames names;
    // ListEntries gives 0 when the listing succeeds.
    ASSERT_EQ(platform::FolderHandle::OpenPath(tree.Root()).ListEntries(names), 0);
    const auto junction = std::find_if(names.Kinds.begin(), names.Kinds.end(),
                                       [](const auto& entry) { return entry.first == "junction"; });
    ASSERT_NE(junction, names.Kinds.end());
    EXPECT_EQ(junction->second, platform::EntryKind::Link);
    // Opening through the junction is refused, with errno set to ELOOP.
    EXPECT_FALSE(platform::FolderHandle::OpenPath(tree.Path("junction")).Valid());
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(platform::FolderHandle::OpenPath(tree.Root()).OpenSubfolder("junction").Valid());
    // The copy behind the junction is found once, at its own path.
    std::atomic<bool> cancel{false};
    // Had the junction been entered, target/copy.bin would appear a second time under it; one
    // group of exactly these two paths shows it was not.
    CandidateList candidates = CandidatesBelow(tree.Root());
    const DuplicatesResult result = MatchDuplicates(candidates, {}, {cancel});
    ASSERT_EQ(result.Groups.size(), 1u);
    EXPECT_EQ(Sorted(result.Groups[0].Files),
              (std::vector<std::string>{tree.Path("own/original.bin"), tree.Path("target/copy.bin")}));
}

// A chain of folders whose bottom lies beyond 260 characters, made through
// the \\?\ form the engine uses too.
struct DeepFolder {
    // Owns the tree, so every level goes when the DeepFolder does.
    TempTree Tree;
    std::string Bottom; // with a trailing separator
    DeepFolder()
    {
        Bottom = Tree.Root();
        for (int level = 0; Bottom.size() <= 300; ++level) {
            Bottom += "ordner-mit-langem-namen-" + std::to_string(level) + "\\";
            EXPECT_TRUE(::CreateDirectoryW((L"\\\\?\\" + Wide(Bottom)).c_str(), nullptr)) << Bottom;
        }
    }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Bottom + name;
        const HANDLE file = ::CreateFileW((L"\\\\?\\" + Wide(path)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ::CloseHandle(file);
        return path;
    }
};

TEST(WindowsLongPaths, FilesBeyond260CharactersAreFoundHashedAndDeleted)
{
    DeepFolder deep;
    // The bottom must really lie beyond MAX_PATH, or the test proves nothing.
    ASSERT_GT(deep.Bottom.size(), static_cast<size_t>(MAX_PATH));
    const std::string content = testing::RandomBytes(70000, 2);
    const std::string one = deep.Write("one.bin", content);
    const std::string two = deep.Write("two.bin", content);
    // Same size but other bytes and a short path: it must be a candidate but stay out of the
    // group.
    deep.Tree.Write("near.bin", testing::RandomBytes(70000, 3));

    std::atomic<bool> cancel{false};
    CandidateList candidates = CandidatesBelow(deep.Tree.Root());
    // All three are found, the two long paths included.
    ASSERT_EQ(candidates.size(), 3u);
    const DuplicatesResult result = MatchDuplicates(candidates, {}, {cancel});
    ASSERT_EQ(result.Groups.size(), 1u);
    EXPECT_EQ(Sorted(result.Groups[0].Files), (std::vector<std::string>{one, two}));

    OneclickScan scan;
    scan.Drive = deep.Tree.Root();
    // 0, so no size floor keeps the files from the one-click scan.
    scan.Options.MinSize = 0;
    ASSERT_EQ(RunOneclickScan(scan, {cancel}).Duplicates.Groups.size(), 1u);

    const HashResult hashed = HashWholeFile(HashMethod::Sha256, one, {cancel});
    EXPECT_EQ(hashed.Status, HashStatus::Done);
    // The long path hashes to the same digest as the same bytes at a short path.
    EXPECT_EQ(hashed.Digest, HashWholeFile(HashMethod::Sha256, deep.Tree.Write("short.bin", content), {cancel}).Digest);

    const auto info = platform::InfoOfPath(one);
    ASSERT_TRUE(info);
    // The stamp from the look at the file lets the delete go ahead; the twin with the same content
    // must remain.
    EXPECT_EQ(platform::DeleteListedFile(one, platform::StampOf(*info)), platform::DeleteOutcome::Deleted);
    EXPECT_FALSE(platform::InfoOfPath(one));
    EXPECT_TRUE(platform::InfoOfPath(two));
}

TEST(WindowsReadOnlyFile, IsListedReadAndKeptFromTheDelete)
{
    TempTree tree;
    const std::string bytes = testing::RandomBytes(3000, 4);
    const std::string path = tree.Write("schreibgeschuetzt.txt", bytes);
    // The expected values show how this is seen on Windows: no write bits in Mode, and the
    // read-only attribute set.
    tree.Chmod("schreibgeschuetzt.txt", 0444);
    const auto info = platform::InfoOfPath(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Kind, platform::EntryKind::RegularFile);
    EXPECT_EQ(info->Mode & 0222, 0u);
    EXPECT_NE(info->Mode & (FILE_ATTRIBUTE_READONLY << 16), 0u); // the attribute word compares too

    std::atomic<bool> cancel{false};
    const HashResult hashed = HashWholeFile(HashMethod::Crc32, path, {cancel});
    EXPECT_EQ(hashed.Status, HashStatus::Done);

    platform::ListedFileDeleter deleter;
    // The read-only file is refused with EACCES and stays in place, though hashing it works.
    EXPECT_EQ(deleter.Delete(path, platform::StampOf(*info)), platform::DeleteOutcome::Failed);
    EXPECT_EQ(deleter.LastError(), EACCES);
    EXPECT_TRUE(platform::InfoOfPath(path));
}

// Another program's handle on the file, with the sharing it grants.
class HeldOpen {
public:
    // Opens for reading with only the given sharing. Without FILE_SHARE_DELETE, others cannot
    // delete the file while it is held.
    HeldOpen(const std::string& path, DWORD share)
        : Handle(::CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldOpen() { ::CloseHandle(Handle); }
    bool Valid() const { return Handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE Handle;
};

TEST(WindowsFileInUse, TheDeleteAndTheReaderSayItIsInUse)
{
    TempTree tree;
    const std::string bytes = testing::RandomBytes(3000, 5);
    const std::string path = tree.Write("offen.dat", bytes);
    const auto info = platform::InfoOfPath(path);
    ASSERT_TRUE(info);
    std::atomic<bool> cancel{false};
    {
        // Readers welcome, no delete: the delete is refused, reading goes on.
        const HeldOpen other(path, FILE_SHARE_READ);
        ASSERT_TRUE(other.Valid());
        platform::ListedFileDeleter deleter;
        EXPECT_EQ(deleter.Delete(path, platform::StampOf(*info)), platform::DeleteOutcome::Failed);
        // The sharing conflict is reported as EBUSY.
        EXPECT_EQ(deleter.LastError(), EBUSY);
        EXPECT_EQ(HashWholeFile(HashMethod::Crc32, path, {cancel}).Status, HashStatus::Done);
    }
    {
        // No sharing at all: not even a read, and the reason is kept.
        const HeldOpen other(path, 0);
        ASSERT_TRUE(other.Valid());
        // Cleared, so the EBUSY below can only come from this open.
        errno = 0;
        EXPECT_FALSE(platform::ReadFile::Open(path, false).Valid());
        EXPECT_EQ(errno, EBUSY);
        EXPECT_EQ(HashWholeFile(HashMethod::Crc32, path, {cancel}).Status, HashStatus::NotOpened);
        EXPECT_TRUE(platform::InfoOfPath(path)); // its attributes can still be looked at
    }
    // With both handles closed, the same stamp still matches the unchanged file, and the delete
    // goes ahead.
    EXPECT_EQ(platform::DeleteListedFile(path, platform::StampOf(*info)), platform::DeleteOutcome::Deleted);
}

TEST(WindowsDelete, ActsOnlyOnTheListedFile)
{
    TempTree tree;
    const std::string path = tree.Write("a\\f.txt", "eins");
    const auto listed = platform::InfoOfPath(path);
    ASSERT_TRUE(listed);
    // New content and size, so the stamp taken before no longer matches.
    tree.Write("a\\f.txt", "zwei!"); // rewritten since the listing
    // A changed file is reported as Changed and not deleted; a missing path is reported as Gone.
    EXPECT_EQ(platform::DeleteListedFile(path, platform::StampOf(*listed)), platform::DeleteOutcome::Changed);
    EXPECT_EQ(platform::DeleteListedFile(tree.Path("a\\fehlt.txt"), platform::StampOf(*listed)),
              platform::DeleteOutcome::Gone);
    EXPECT_TRUE(platform::InfoOfPath(path));
}

TEST(WindowsIdentity, HardLinksShareTheFileAndCopiesDoNot)
{
    TempTree tree;
    tree.Write("a.bin", "gleich");
    tree.Write("copy.bin", "gleich");
    tree.HardLink("link.bin", "a.bin");
    const auto a = platform::InfoOfPath(tree.Path("a.bin"));
    const auto link = platform::InfoOfPath(tree.Path("link.bin"));
    const auto copy = platform::InfoOfPath(tree.Path("copy.bin"));
    ASSERT_TRUE(a && link && copy);
    // Hard links share device and inode and count 2 links; a copy with the same bytes has its own
    // inode.
    EXPECT_EQ(a->Device, link->Device);
    EXPECT_EQ(a->Inode, link->Inode);
    EXPECT_NE(a->Inode, copy->Inode);
    EXPECT_NE(a->Inode, 0u);
    EXPECT_EQ(a->Links, 2u);
    EXPECT_EQ(copy->Links, 1u);
    // The listing gives the same identity as a look at the path.
    struct Ids : platform::FolderEntryVisitor {
        bool Entry(std::string_view name, const platform::EntryInfo& info) override
        {
            if (name == "a.bin")
                Found = {info.Device, info.Inode};
            return true;
        }
        std::pair<uint64_t, uint64_t> Found;
    } ids;
    // The identity reported while listing the folder must equal the one from InfoOfPath.
    ASSERT_EQ(platform::FolderHandle::OpenPath(tree.Root()).ListEntries(ids), 0);
    EXPECT_EQ(ids.Found, std::make_pair(a->Device, a->Inode));
}

TEST(WindowsPaths, DriveRootsKeepTheirSeparator)
{
    struct Case {
        const char* Path;
        const char* With;
        const char* Without;
    };
    // A drive root keeps its separator both ways. A share root loses it in the form without.
    // Doubled separators are all cut.
    const Case cases[] = {
        {"C:\\", "C:\\", "C:\\"},       {"C:\\Users", "C:\\Users\\", "C:\\Users"},
        {"C:\\Users\\\\", "C:\\Users\\\\", "C:\\Users"}, {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share"},
        {"a", "a\\", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::WithTrailingSeparator(c.Path), c.With) << c.Path;
        EXPECT_EQ(platform::WithoutTrailingSeparator(c.Path), c.Without) << c.Path;
    }
    EXPECT_EQ(platform::FileNameOf("C:\\a\\b.txt"), "b.txt");
    // Both separators split the name.
    EXPECT_EQ(platform::FileNameOf("C:/a/b.txt"), "b.txt");
    // "." and ".." are resolved. Slashes become backslashes, and a trailing separator stays.
    EXPECT_EQ(platform::AbsolutePath("C:\\a\\.\\b\\..\\c"), "C:\\a\\c");
    EXPECT_EQ(platform::AbsolutePath("C:/a/b/"), "C:\\a\\b\\");

    TempTree tree;
    tree.Folder("Gross\\klein");
    // Canonical: the names as stored, however the path was typed.
    const std::string typed = tree.Root() + "GROSS\\KLEIN";
    // The case typed is replaced by the case stored. A missing path gives an empty text, and
    // IsFolder accepts the typed case.
    EXPECT_EQ(platform::CanonicalPath(typed), tree.Path("Gross\\klein"));
    EXPECT_EQ(platform::CanonicalPath(tree.Path("fehlt")), "");
    EXPECT_TRUE(platform::IsFolder(typed));
}

TEST(WindowsDrives, LettersWithTheirSpaceAndPathsOnThem)
{
    // The stale entry must be replaced; the count returned equals the new list's size.
    std::vector<std::string> drives = {"stale"};
    const int count = platform::RefreshDriveList(drives);
    ASSERT_GT(count, 0);
    EXPECT_EQ(count, static_cast<int>(drives.size()));
    EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
    for (const std::string& drive : drives) {
        ASSERT_EQ(drive.size(), 3u) << drive;
        EXPECT_EQ(drive.substr(1), ":\\") << drive;
    }
    const std::string windows = platform::SystemTempFolder();
    ASSERT_FALSE(windows.empty());
    // The system temporary folder's first three characters name its drive, which must be in the
    // list.
    const std::string systemDrive = windows.substr(0, 3);
    EXPECT_NE(std::find(drives.begin(), drives.end(), systemDrive), drives.end());
    const platform::DriveSpace space = platform::QueryDriveSpace(systemDrive);
    EXPECT_GT(space.Capacity, 0);
    EXPECT_GE(space.Free, 0);
    // A real drive reports capacity above 0, free space at least 0, and used plus free within
    // capacity.
    EXPECT_LE(space.Used + space.Free, space.Capacity);
    // A path on a drive that does not answer gives -1 as capacity.
    EXPECT_EQ(platform::QueryDriveSpace("Q:\\kein\\laufwerk").Capacity, -1);

    const platform::MountPoints mounts({"C:\\", "D:\\"});
    // Drive letters match in any case, and the result is the stored form. Only the drive root
    // itself is a mount point.
    EXPECT_EQ(mounts.DriveOf("c:\\Users\\x"), "C:\\");
    EXPECT_EQ(mounts.DriveOf("D:\\"), "D:\\");
    EXPECT_TRUE(mounts.IsMountPoint("d:\\"));
    EXPECT_FALSE(mounts.IsMountPoint("D:\\Daten\\"));
}

TEST(WindowsFolders, AppDataAndTheTwoTemporaryFolders)
{
    const std::string appData = platform::AppDataDir();
    ASSERT_FALSE(appData.empty());
    // 27 is the length of the program's two folder names with their separators.
    EXPECT_TRUE(appData.size() > 27 && appData.substr(appData.size() - 27) == "Korvane Software\\Spacelens\\")
        << appData;
    EXPECT_TRUE(platform::IsFolder(appData));

    const std::string user = UserTempFolderKey();
    ASSERT_FALSE(user.empty());
    // The user's key is the canonical temporary folder with a trailing separator.
    EXPECT_EQ(user, platform::CanonicalPath(fs::temp_directory_path().string()) + "\\");
    const std::string windows = SystemTempFolderKey();
    ASSERT_FALSE(windows.empty());
    // The last name of the system key, lowercased, must be "temp".
    std::string name(platform::FileNameOf(platform::WithoutTrailingSeparator(windows)));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(name, "temp") << windows;

    const TempLocations locations{"C:\\Users\\anna\\AppData\\Local\\Temp\\", "C:\\Windows\\Temp\\"};
    const struct {
        const char* Path;
        TempKind Kind;
    } cases[] = {
        {"C:\\Users\\anna\\AppData\\Local\\Temp\\x.dat", TempKind::User},
        {"C:\\Users\\anna\\AppData\\Local\\Temp\\sub\\x.dat", TempKind::User},
        {"C:\\Windows\\Temp\\x.dat", TempKind::System},
        {"C:\\Windows\\Temp2\\x.dat", TempKind::None},
        {"D:\\Projekte\\temp\\x.dat", TempKind::Other},
        {"D:\\Temporary Internet Files\\x.dat", TempKind::Other},
        {"D:\\Projekte\\x.TMP", TempKind::Other},
        {"D:\\Projekte\\tempo\\x.dat", TempKind::None},
    };
    // The user and system folders match with their subfolders, but "Temp2" does not, so a match
    // must end at a separator. Other folders named temp, "Temporary Internet Files" and .TMP files
    // are Other. "tempo" is None.
    for (const auto& c : cases)
        EXPECT_EQ(TempKindOf(c.Path, locations), c.Kind) << c.Path;
}

TEST(WindowsRedirectionGuard, WithoutEffectInA64BitProcess)
{
    // In a 64-bit process, switching redirection either way reports success, and the guard is made
    // and dropped without effect.
    EXPECT_FALSE(platform::IsWow64());
    EXPECT_TRUE(platform::ChangeFSRedirection(true));
    EXPECT_TRUE(platform::ChangeFSRedirection(false));
    const platform::FsRedirectionGuard guard;
}

// Each open folder and file has one owner, and every handle is closed once.
TEST(WindowsHandles, MovesHandTheHandleOverAndEveryOneIsClosed)
{
    TempTree tree;
    tree.Folder("sub");
    const std::string file = tree.Write("f", "abc");
    DWORD before = 0, now = 0;
    ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &before));
    {
        const platform::FolderHandle probe = platform::FolderHandle::OpenPath(tree.Root());
        ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &now));
        // Skipped where an open handle leaves the count unchanged, since the closing checks below
        // would then prove nothing.
        if (now == before)
            GTEST_SKIP() << "this system counts no handles (GetProcessHandleCount gives " << now << ")";
    }
    {
        platform::FolderHandle folder = platform::FolderHandle::OpenPath(tree.Root());
        platform::FolderHandle moved = std::move(folder);
        // The moved-from folder no longer holds the handle.
        EXPECT_FALSE(folder.Valid());
        ASSERT_TRUE(moved.Valid());
        EXPECT_TRUE(moved.OpenSubfolder("sub").Valid());
        // Move assignment closes the old handle, so the count does not grow.
        moved = platform::FolderHandle::OpenPath(tree.Path("sub"));
        EXPECT_TRUE(moved.Valid());
        platform::ReadFile opened = platform::ReadFile::Open(file, false);
        platform::ReadFile reader = std::move(opened);
        EXPECT_FALSE(opened.Valid());
        char buffer[8];
        // "abc" gives 3 bytes. ReadAt at offset 1 gives 2 without moving the position that Read
        // keeps.
        EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3);
        EXPECT_EQ(reader.ReadAt(buffer, sizeof buffer, 1), 2);
        EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0); // the position Read keeps is at the end
        ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &now));
        // Two handles are open: the folder and the reader. The subfolder from OpenSubfolder and
        // the probe are already closed.
        EXPECT_EQ(now, before + 2);
    }
    ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &now));
    // Leaving the scope closes every handle exactly once, so the count is back where it started.
    EXPECT_EQ(now, before);
}

} // namespace
} // namespace spacelens
