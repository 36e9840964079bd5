// Linux: files opened for reading.
#include "core/platform/platform.h"
#include "core/platform/posix_entry.h"
#include "core/platform/posix_long_path.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spacelens::platform {

ReadFile ReadFile::Open(const std::string& path, bool followLinks)
{
    ReadFile file;
    // O_NONBLOCK keeps the open from waiting on a FIFO or a device; without followLinks, a link as
    // the last part makes the open fail.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    // A failed open leaves -1 in Fd, which the methods below check through Valid.
    file.Fd.Reset(OpenLongPath(path, flags));
    return file;
}

int64_t ReadFile::Size() const
{
    struct stat st {};
    if (!Valid() || ::fstat(Fd.Get(), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

std::optional<EntryInfo> ReadFile::Info() const
{
    struct statx st {};
    // An empty path with AT_EMPTY_PATH makes statx describe the open descriptor itself.
    if (!Valid() || ::statx(Fd.Get(), "", AT_EMPTY_PATH, EntryFields, &st) != 0)
        return std::nullopt;
    return InfoOf(st, {});
}

bool ReadFile::Seek(int64_t offset)
{
    // Succeeds only when lseek lands exactly on the offset asked for.
    return Valid() && ::lseek(Fd.Get(), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

int64_t ReadFile::Read(void* buffer, int64_t count)
{
    if (!Valid())
        return -1;
    for (;;) {
        // Retries only when a signal interrupts the call; otherwise gives the byte count (0 at end
        // of file) or -1 with errno set.
        const ssize_t got = ::read(Fd.Get(), buffer, static_cast<size_t>(count));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int64_t ReadFile::ReadAt(void* buffer, int64_t count, int64_t offset)
{
    if (!Valid())
        return -1;
    for (;;) {
        // pread leaves the file offset used by Read and Seek unchanged.
        const ssize_t got = ::pread(Fd.Get(), buffer, static_cast<size_t>(count), static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void ReadFile::ReadAhead(bool on)
{
    if (Valid())
        ::posix_fadvise(Fd.Get(), 0, 0, on ? POSIX_FADV_NORMAL : POSIX_FADV_RANDOM);
}

} // namespace spacelens::platform
