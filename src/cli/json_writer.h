#pragma once
// Just enough JSON for the CLI's reports.
#include "core/duplicates/duplicate_result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace spacelens::cli {

// A JSON string literal. File names need not be UTF-8: a byte that is not
// part of a valid UTF-8 sequence is written as \udcXX (XX the byte), which
// decoders that use the surrogate-escape convention turn back into the byte.
std::string JsonString(std::string_view text);

// {"digest": D, "size": N, "size_text": T, "files": [P...]}
std::string JsonDuplicateGroup(const DuplicateGroup& group);

} // namespace spacelens::cli
