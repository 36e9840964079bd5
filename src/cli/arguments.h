#pragma once
// Argument checks that several commands share.
#include "core/duplicates/matching.h"

#include <cstddef>
#include <optional>
#include <string>

namespace spacelens::cli {

// A thread count of 1 to 256.
std::optional<unsigned> ParseThreads(const std::string& text);

// The folder's canonical path, or (after a message on stderr) nothing when it
// is missing, not a folder or cannot be read.
std::optional<std::string> CheckFolder(const std::string& path);

// A system error as a short German text, for messages about paths.
std::string ErrorText(int error);

// modified, created or accessed (--same-date).
std::optional<FileDateKind> DateKindOf(const std::string& text);

// The position of the text among list items written as numbers ("1", "2", "5" ...).
template <size_t N>
std::optional<int> ItemOf(const int (&items)[N], const std::string& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == std::to_string(items[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace spacelens::cli
