#pragma once
// Deleting a file that a search listed: only the listed directory entry goes,
// never what a link points to, and only while it is still the file that was
// listed. A file that changed since is no longer a proven duplicate.
#include "core/platform/platform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace spacelens::platform {

// What a listing saw of a file, enough to tell whether it is still that file.
struct FileStamp {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    FileTime Modified;
    FileTime Created; // tells a file put in the place of another apart
    // Paths that named the file when it was listed. Not part of its identity:
    // deleting one of its links changes it.
    uint32_t Links = 1;
    bool operator==(const FileStamp& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size && Modified == other.Modified &&
               Created == other.Created;
    }
};

FileStamp StampOf(const EntryInfo& info);

enum class DeleteOutcome {
    Deleted,
    Changed, // not the listed regular file any more (replaced, rewritten, a link now)
    Gone,    // no such file or folder any more
    Failed,  // no permission, a folder on the way is a link, ...
    NoTrash, // no trash on the file's own file system can take it
};

// Deletes the file at this absolute path permanently. The folders on the way
// are opened one by one relative to each other without following a link, so
// paths of any length work; the entry is checked and removed relative to its
// open folder.
DeleteOutcome DeleteListedFile(const std::string& path, const FileStamp& listed);

// Deletes many listed files as DeleteListedFile does, keeping the last
// folders it opened for the files that follow: a folder already open is not
// looked up again, and a new one is opened from its nearest open ancestor.
class ListedFileDeleter {
public:
    ListedFileDeleter();
    ~ListedFileDeleter();
    ListedFileDeleter(const ListedFileDeleter&) = delete;
    ListedFileDeleter& operator=(const ListedFileDeleter&) = delete;

    DeleteOutcome Delete(const std::string& path, const FileStamp& listed);
    // Moves the file into the trash of its file system (the home trash or
    // the one at the top of its mount), after the same checks. A rename
    // only: never a copy, and never a delete when no trash can be used.
    DeleteOutcome Trash(const std::string& path, const FileStamp& listed);
    // The system's error number of the last Failed or Gone outcome, else 0.
    int LastError() const { return lastError; }

private:
    DeleteOutcome Failure(int error, const std::string& path);
#ifdef _WIN32
    // Opens the file itself and checks that it is still the listed file; an
    // outcome when it is not, else the open handle.
    std::optional<DeleteOutcome> CheckListed(const std::string& path, const FileStamp& listed, unsigned long access,
                                             Descriptor& handle);
#else
    // Opens the file's folder and checks that the entry is still the listed
    // file; an outcome when it is not, else the folder and the name.
    std::optional<DeleteOutcome> CheckListed(const std::string& path, const FileStamp& listed, int& folder,
                                             std::string& name);
#endif

    class OpenFolders;
    class Trashes;
    std::unique_ptr<OpenFolders> folders;
    std::unique_ptr<Trashes> trashes;
    int lastError = 0;
};

} // namespace spacelens::platform
