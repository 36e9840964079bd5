#pragma once
// Linux only: the metadata of one folder entry, links not followed, as the
// listings, the opened files and the deletion of listed files read it.
#include "core/platform/platform.h"

#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

namespace spacelens::platform {

// What statx() is asked for to fill an EntryInfo.
inline constexpr unsigned EntryFields = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_SIZE | STATX_BLOCKS | STATX_INO | STATX_MTIME |
                                        STATX_ATIME | STATX_CTIME | STATX_BTIME;

uint64_t DeviceOf(const struct statx& st);

// The entry statx() described; name is its name (for Hidden), may be empty.
EntryInfo InfoOf(const struct statx& st, std::string_view name);

// False when the entry cannot be read (gone, no access).
bool StatEntry(int folderFd, const char* name, EntryInfo& info);

} // namespace spacelens::platform
