#pragma once
// Linux only: the metadata of one folder entry, links not followed, as the
// listings and the deletion of listed files both read it.
#include "core/platform/platform.h"

namespace spacelens::platform {

// False when the entry cannot be read (gone, no access).
bool StatEntry(int folderFd, const char* name, EntryInfo& info);

} // namespace spacelens::platform
