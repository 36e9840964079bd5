#pragma once
// Path questions answered by the file system.
#include <string>
#include <string_view>

namespace spacelens::platform {

// Whether the path names a folder (links followed).
bool IsFolder(const std::string& path);

// The name after the path's last separator (the whole path without one).
std::string_view FileNameOf(std::string_view path);

// The path made absolute against the working folder, "." and ".." and
// repeated separators resolved as text (links are not looked at).
std::string AbsolutePath(const std::string& path);

// The path with a separator at its end (added where missing).
std::string WithTrailingSeparator(std::string path);
// The path without separators at its end, the root kept; open() follows a
// link named with a trailing separator, so they go before opening.
std::string WithoutTrailingSeparator(std::string path);

} // namespace spacelens::platform
