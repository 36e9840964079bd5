#pragma once
// Windows build only: lstat() for engine sources that still ask the POSIX
// call for what a path is (duplicates/candidates.cpp). Forced into those
// sources by src/core/CMakeLists.txt; it answers through the platform layer
// (UTF-8 paths of any length, reparse points not followed). To go once those
// sources ask platform::InfoOfPath themselves.
#include "core/platform/platform.h"

#include <sys/stat.h>

inline int lstat(const char* path, struct stat* st)
{
    const auto info = spacelens::platform::InfoOfPath(path);
    if (!info)
        return -1; // errno set
    *st = {};
    st->st_mode = static_cast<decltype(st->st_mode)>(info->Kind == spacelens::platform::EntryKind::Folder ? _S_IFDIR
                                                                                                          : _S_IFREG);
    st->st_size = static_cast<decltype(st->st_size)>(info->Size);
    return 0;
}
