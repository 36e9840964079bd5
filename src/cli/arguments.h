#pragma once
// Argument checks that several commands share.
#include <optional>
#include <string>

namespace spacelens::cli {

// A thread count of 1 to 256.
std::optional<unsigned> ParseThreads(const std::string& text);

// The folder's canonical path, or (after a message on stderr) nothing when it
// is missing, not a folder or cannot be read.
std::optional<std::string> CheckFolder(const std::string& path);

} // namespace spacelens::cli
