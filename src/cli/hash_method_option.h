#pragma once
// The -m/--method option of the hash and dupes commands, and the option
// reading both share.
#include "core/hashing/hash_method.h"

#include <optional>
#include <string>
#include <vector>

namespace spacelens::cli {

// crc32, sha1, sha256, sha512 (any letter case).
std::optional<HashMethod> ParseHashMethod(const std::string& text);

// Reads the value of an option given as "--name VALUE" or "--name=VALUE" at
// args[i] (advancing i past a separate value). Prints a message and gives
// nothing when the value is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& i,
                                       const std::string& name);

// Whether args[i] is the option name, alone or with "=VALUE".
bool IsOption(const std::string& arg, const std::string& name);

} // namespace spacelens::cli
