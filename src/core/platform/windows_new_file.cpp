/*
 * Writes a file whole or not at all: the constructor creates a temporary file beside the target,
 * Write appends to it, and Commit renames it over the target. The first error stays in Failure and
 * stops later writes and the rename; Remove, also run by the destructor, deletes an uncommitted
 * temporary file.
 */
#include "core/platform/new_file.h"
#include "core/platform/windows_system.h"

#include <cerrno>

namespace spacelens::platform {

NewFile::NewFile(const std::string& path) : Path(path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempPath = path + ".part-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt);
        File.Reset(reinterpret_cast<intptr_t>(::CreateFileW(LongPathOf(TempPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
        // CREATE_NEW fails on a name already taken, so only that error moves on to the next
        // attempt number; any other error stops the loop.
        if (File.Get() >= 0 || ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (File.Get() < 0) {
        Failure = TakeLastError();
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
        // WriteFile takes a 32-bit count, so data goes in chunks of at most 1 GiB; a write of zero
        // bytes counts as EIO so the loop cannot spin.
        const DWORD chunk = data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!::WriteFile(File.Native(), data.data(), chunk, &written, nullptr))
            Failure = TakeLastError();
        else if (written == 0)
            Failure = EIO;
        else
            data.remove_prefix(written);
    }
    return Failure == 0;
}

int NewFile::Commit()
{
    File.Reset(-1);
    if (Failure == 0 &&
        !::MoveFileExW(LongPathOf(TempPath).c_str(), LongPathOf(Path).c_str(), MOVEFILE_REPLACE_EXISTING))
        Failure = TakeLastError();
    // Once the rename has succeeded, the cleared name keeps Remove from deleting the committed
    // file.
    if (Failure == 0)
        TempPath.clear();
    Remove();
    return Failure;
}

void NewFile::Remove()
{
    File.Reset(-1);
    if (!TempPath.empty())
        ::DeleteFileW(LongPathOf(TempPath).c_str());
    TempPath.clear();
}

} // namespace spacelens::platform
