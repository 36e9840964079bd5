// Linux: the mount table, the drives in it and their space.
#include "core/platform/paths.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include <sys/statvfs.h>

namespace spacelens::platform {

namespace {

// One row of the mount table, reduced to what telling drives apart needs; Device and Subvolume
// together identify the storage.
struct MountEntry {
    std::string Device;     // major:minor
    std::string MountPoint; // as a folder key
    std::string Type;
    std::string Source;
    std::string Subvolume;  // btrfs: subvolumes of one device are drives of their own
};

// Mount points are written with octal escapes for blanks, tabs, newlines and "\".
std::string UnescapeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The test needs three characters after the backslash; for example "a\040b" gives "a b",
        // and a backslash without three octal digits is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Gives the subvolid option of a btrfs mount, for example "256" from
// "rw,space_cache,subvolid=256,subvol=/home"; any other type gives empty, so all its mounts of one
// device share one key.
std::string SubvolumeOf(const std::string& type, const std::string& superOptions)
{
    if (type != "btrfs")
        return {};
    size_t start = 0;
    // "<=" with min() turning npos into the end lets the last option, which has no comma after it,
    // be read too.
    while (start <= superOptions.size()) {
        const size_t comma = std::min(superOptions.find(',', start), superOptions.size());
        const std::string option = superOptions.substr(start, comma - start);
        if (option.rfind("subvolid=", 0) == 0)
            return option.substr(9);
        start = comma + 1;
    }
    return {};
}

// Each mountinfo line holds the mount id, the parent id, major:minor, the root, the mount point
// and options, then optional fields ended by "-", then the type, the source and the super options;
// fields[2] and fields[4] are taken from these fixed places.
std::vector<MountEntry> ParseMountTable(std::string_view table)
{
    std::vector<MountEntry> mounts;
    size_t lineStart = 0;
    while (lineStart < table.size()) {
        const size_t lineEnd = std::min(table.find('\n', lineStart), table.size());
        const std::string line(table.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        std::vector<std::string> fields;
        size_t start = 0;
        // Splits on single blanks. Blanks inside names are written as \040, so they never split a
        // field.
        while (start <= line.size()) {
            const size_t blank = line.find(' ', start);
            const size_t end = blank == std::string::npos ? line.size() : blank;
            fields.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // Lines too short to hold a mount point, or with no "-" followed by both a type and a
        // source, are skipped; missing super options count as empty.
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 3)
            continue;
        const std::string& type = *(dash + 1);
        const std::string superOptions = fields.end() - dash > 3 ? *(dash + 3) : std::string();
        mounts.push_back({fields[2],
                          WithTrailingSeparator(UnescapeMountField(fields[4])), type,
                          UnescapeMountField(*(dash + 2)), SubvolumeOf(type, superOptions)});
    }
    return mounts;
}

std::string ReadMountTableText()
{
    // A table that cannot be read gives empty text, and so no mounts.
    std::ifstream in("/proc/self/mountinfo");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool StoresData(const MountEntry& mount)
{
    static const char* const diskTypes[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "vfat",
                                            "exfat", "ntfs", "ntfs3", "fuseblk", "f2fs", "jfs",
                                            "reiserfs", "hfsplus", "udf", "msdos", "nilfs2"};
    static const char* const networkTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs"};
    // Network types count whatever their source is; disk types count only when the source is a
    // /dev/ node, so for example a vfat mount with another source is left out.
    for (const char* type : networkTypes)
        if (mount.Type == type)
            return true;
    if (mount.Source.rfind("/dev/", 0) != 0)
        return false;
    for (const char* type : diskTypes)
        if (mount.Type == type)
            return true;
    return false;
}

} // namespace

// Takes every mount point in the table, not only those DrivesOfMountTable would keep.
MountPoints MountPoints::Read()
{
    std::vector<std::string> points;
    for (const MountEntry& mount : ParseMountTable(ReadMountTableText()))
        points.push_back(mount.MountPoint);
    return MountPoints(std::move(points));
}

MountPoints::MountPoints(std::vector<std::string> mountPoints) : Keys(std::move(mountPoints))
{
    for (std::string& key : Keys)
        key = WithTrailingSeparator(std::move(key));
    // Keys end in a separator, include the root even when the table lacks it, and are sorted and
    // deduplicated so IsMountPoint can binary search.
    Keys.push_back(std::string(1, PathSeparator));
    std::sort(Keys.begin(), Keys.end());
    Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
}

bool MountPoints::IsMountPoint(std::string_view folderKey) const
{
    // folderKey must end in a separator to match, as every key does.
    return std::binary_search(Keys.begin(), Keys.end(), folderKey);
}

// Picks the longest key that is a prefix of the path with a separator added. With keys "/" and
// "/home/", "/home/u/f" gives "/home/", and the added separator keeps "/homework" from matching
// "/home/".
std::string MountPoints::DriveOf(std::string_view path) const
{
    const std::string key = WithTrailingSeparator(std::string(path));
    const std::string* best = nullptr;
    for (const std::string& mount : Keys)
        if (key.compare(0, mount.size(), mount) == 0 && (!best || mount.size() > best->size()))
            best = &mount;
    return best ? *best : std::string(1, PathSeparator);
}

std::vector<std::string> DrivesOfMountTable(std::string_view mountTable)
{
    std::vector<MountEntry> mounts = ParseMountTable(mountTable);
    // The same storage mounted twice (a bind mount, a second mount of a
    // device) counts once, at its shortest mount point; btrfs subvolumes of
    // one device are told apart by their id.
    std::stable_sort(mounts.begin(), mounts.end(), [](const MountEntry& a, const MountEntry& b) {
        return a.MountPoint.size() < b.MountPoint.size();
    });
    std::map<std::pair<std::string, std::string>, std::string> byStorage;
    for (const MountEntry& mount : mounts)
        if (mount.MountPoint == "/" || StoresData(mount))
            byStorage.emplace(std::pair(mount.Device, mount.Subvolume), mount.MountPoint);
    // "/" is listed even when the table has no root entry; the sort and unique below drop the
    // second "/" when it does.
    std::vector<std::string> drives = {"/"};
    for (const auto& [storage, mountPoint] : byStorage)
        drives.push_back(mountPoint);
    std::sort(drives.begin(), drives.end());
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

int RefreshDriveList(std::vector<std::string>& DriveList)
{
    DriveList = DrivesOfMountTable(ReadMountTableText());
    // Gives the number of drives, at least one, because the root is always listed.
    return static_cast<int>(DriveList.size());
}

DriveSpace QueryDriveSpace(const std::string& path)
{
    struct statvfs fs {};
    // A failed call, or a file system with no blocks at all, gives an empty DriveSpace.
    if (::statvfs(path.c_str(), &fs) != 0 || fs.f_blocks == 0)
        return {};
    // The reserve counts for neither side, as in df.
    return DriveSpaceOfBlocks(fs.f_blocks, fs.f_bfree, fs.f_bavail, fs.f_frsize ? fs.f_frsize : fs.f_bsize);
}

} // namespace spacelens::platform
