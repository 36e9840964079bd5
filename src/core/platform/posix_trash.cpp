/*
 * Finds a freedesktop trash for a file and opens its files/ and info/ folders as descriptors: the
 * home trash when it lies on the file's device, otherwise a per-user trash at the top of the
 * file's mount. Every trash folder must be on that device, so a move into it stays a rename. Names
 * are reserved by creating the info entry with O_EXCL, trying numbered variants until one is free.
 */
#include "core/platform/posix_trash.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spacelens::platform {

namespace {

constexpr int FolderFlags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_RDONLY;

// Opens the folder, made with mode 0700 when missing; never through a link.
int OpenOrMakeFolder(int at, const char* name)
{
    // A folder that already exists is fine; a link in its place fails the openat because of
    // O_NOFOLLOW.
    if (::mkdirat(at, name, 0700) != 0 && errno != EEXIST)
        return -1;
    return ::openat(at, name, FolderFlags);
}

std::optional<TrashFolders> TrashIn(int trashFolder, dev_t device)
{
    struct stat st {};
    if (trashFolder < 0 || ::fstat(trashFolder, &st) != 0)
        return std::nullopt;
    // Checked before files/ and info/ are made, so no folders are created in a trash that cannot
    // be used.
    if (st.st_dev != device) {
        errno = EXDEV; // a move would be a copy
        return std::nullopt;
    }
    TrashFolders trash{Descriptor(OpenOrMakeFolder(trashFolder, "files")),
                       Descriptor(OpenOrMakeFolder(trashFolder, "info"))};
    if (trash.Files.Get() < 0 || trash.Info.Get() < 0)
        return std::nullopt;
    return trash;
}

std::string HomeTrashPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.local/share/Trash" : std::string();
}

// Makes the folders down to the home trash as needed.
int OpenHomeTrash(const std::string& trash)
{
    // Makes each parent from the first below the root, with errors ignored; the open at the end
    // reports any failure that matters.
    for (size_t slash = trash.find('/', 1); slash != std::string::npos; slash = trash.find('/', slash + 1))
        ::mkdir(trash.substr(0, slash).c_str(), 0700);
    ::mkdir(trash.c_str(), 0700);
    return ::open(trash.c_str(), FolderFlags);
}

// The top of the mount the path lies on: its highest folder on the device.
std::string TopOfMount(const std::string& path, dev_t device)
{
    // Starts at the folder holding the file and climbs while the parent is on the same device. For
    // "/mnt/usb/a/f" with /mnt on another device, it goes from "/mnt/usb/a" to "/mnt/usb" and
    // stops there.
    std::string top = path.substr(0, path.find_last_of('/'));
    while (!top.empty()) {
        const std::string parent = top.substr(0, top.find_last_of('/'));
        struct stat st {};
        if (::lstat(parent.empty() ? "/" : parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        top = parent;
    }
    return top.empty() ? "/" : top;
}

// $topdir/.Trash/$uid where the administrator made .Trash a sticky folder,
// else $topdir/.Trash-$uid.
int OpenTopTrash(const std::string& top)
{
    const std::string uid = std::to_string(::getuid());
    Descriptor topFolder(::open(top.c_str(), FolderFlags));
    if (topFolder.Get() < 0)
        return -1;
    struct stat shared {};
    // The shared .Trash is used only when it is a real folder, not a link, with the sticky bit
    // set; otherwise the per-user .Trash-uid is used.
    if (::fstatat(topFolder.Get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        Descriptor sharedFolder(::openat(topFolder.Get(), ".Trash", FolderFlags));
        if (sharedFolder.Get() >= 0) {
            const int own = OpenOrMakeFolder(sharedFolder.Get(), uid.c_str());
            if (own >= 0)
                return own;
        }
    }
    Descriptor own(OpenOrMakeFolder(topFolder.Get(), (".Trash-" + uid).c_str()));
    struct stat st {};
    // A .Trash-uid that is owned by another user is refused with EPERM rather than used.
    if (own.Get() >= 0 && (::fstat(own.Get(), &st) != 0 || st.st_uid != ::getuid())) {
        own.Reset(-1);
        errno = EPERM; // another user's folder
        return -1;
    }
    return own.Release();
}

// Bytes other than letters, digits and "/-_.~" become %XX in upper-case hex; for example a blank
// becomes "%20".
std::string PercentEncoded(std::string_view path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            encoded += static_cast<char>(c);
        else
            encoded += {'%', hex[c >> 4], hex[c & 15]};
    }
    return encoded;
}

} // namespace

std::optional<TrashFolders> TrashFor(dev_t device, const std::string& path)
{
    const std::string home = HomeTrashPath();
    struct stat st {};
    if (!home.empty()) {
        // The home trash may not exist yet: its nearest existing folder tells the device.
        std::string probe = home;
        // Climbs from the home trash to its nearest existing folder; max(1, ...) turns "/x" into
        // "/" rather than an empty string.
        while (::stat(probe.c_str(), &st) != 0 && probe.find('/') != std::string::npos && probe != "/")
            probe = probe.substr(0, std::max<size_t>(1, probe.find_last_of('/')));
        if (st.st_dev == device) {
            Descriptor trash(OpenHomeTrash(home));
            return TrashIn(trash.Get(), device);
        }
    }
    Descriptor trash(OpenTopTrash(TopOfMount(path, device)));
    return TrashIn(trash.Get(), device);
}

std::string TrashInfoText(const std::string& originalPath, std::time_t deleted)
{
    struct tm local {};
    ::localtime_r(&deleted, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncoded(originalPath) + "\nDeletionDate=" + date + "\n";
}

std::optional<std::string> ReserveTrashName(const TrashFolders& trash, std::string_view name,
                                            const std::string& infoText)
{
    constexpr int Attempts = 10000;
    // Tries the name, then "name.2" up to "name.10000"; for example "f.txt" goes on to "f.txt.2".
    for (int n = 1; n <= Attempts; ++n) {
        const std::string candidate = n == 1 ? std::string(name) : std::string(name) + "." + std::to_string(n);
        struct stat st {};
        // A file in files/ without an info entry still takes its name.
        if (::fstatat(trash.Files.Get(), candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue; // left there without an entry
        const std::string info = candidate + ".trashinfo";
        // O_EXCL makes creating the entry the reservation, so two trashers cannot both take one
        // name.
        Descriptor file(::openat(trash.Info.Get(), info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.Get() < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        const bool written = ::write(file.Get(), infoText.data(), infoText.size()) ==
                             static_cast<ssize_t>(infoText.size());
        // The entry is fsync'ed before its name is given back.
        if (written && ::fsync(file.Get()) == 0)
            return candidate;
        const int error = errno;
        ::unlinkat(trash.Info.Get(), info.c_str(), 0);
        errno = error;
        return std::nullopt;
    }
    // Every name was taken, so the call fails with EEXIST.
    errno = EEXIST;
    return std::nullopt;
}

} // namespace spacelens::platform
