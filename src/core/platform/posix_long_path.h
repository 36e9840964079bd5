#pragma once
// Linux only: opening by paths longer than the system takes whole.
#include "core/platform/posix_descriptor.h"

#include <string>

namespace spacelens::platform {

// The folder a path's last part lies in, as a descriptor to open that part
// relative to: AT_FDCWD for paths the system takes whole, else a folder
// reached in steps that each stay below PATH_MAX, kept open by holder. rest
// gets what is left. Gives -1 (errno set) when a step fails.
int FolderOfLongPath(const std::string& path, Descriptor& holder, std::string& rest);

// open() for a path of any length; the descriptor, or -1 with errno set.
int OpenLongPath(const std::string& path, int flags);

} // namespace spacelens::platform
