/*
 * Writes a file by way of a temporary sibling named from the process id and an attempt count,
 * which Commit closes and renames over the target. The first error is kept in Failure and stops
 * every later step; Remove, also run by the destructor, deletes the temporary file unless it was
 * renamed.
 */
#include "core/platform/new_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace spacelens::platform {

NewFile::NewFile(const std::string& path) : Path(path)
{
    // A name no other writer uses: the process and a count.
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempPath = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        File.Reset(::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        // Stops on success or on any error but EEXIST; when all 100 names are taken, the EEXIST of
        // the last try is kept.
        if (File.Get() >= 0 || errno != EEXIST)
            break;
    }
    if (File.Get() < 0) {
        Failure = errno;
        TempPath.clear();
    }
}

NewFile::~NewFile()
{
    Remove();
}

bool NewFile::Write(std::string_view data)
{
    while (Failure == 0 && !data.empty()) {
        const ssize_t written = ::write(File.Get(), data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Failure = written < 0 ? errno : EIO;
        else
            data.remove_prefix(static_cast<size_t>(written));
    }
    return Failure == 0;
}

int NewFile::Commit()
{
    if (Failure == 0 && ::close(File.Release()) != 0)
        Failure = errno;
    if (Failure == 0 && std::rename(TempPath.c_str(), Path.c_str()) != 0)
        Failure = errno;
    // Clearing TempPath after a successful rename stops Remove from unlinking the finished file.
    if (Failure == 0)
        TempPath.clear();
    Remove();
    return Failure;
}

void NewFile::Remove()
{
    File.Reset(-1);
    if (!TempPath.empty())
        ::unlink(TempPath.c_str());
    TempPath.clear();
}

} // namespace spacelens::platform
