#pragma once
// JSON strings of byte strings: what is not UTF-8 keeps its bytes as lone
// surrogate escapes (\udcXX for the byte XX, as Python's "surrogateescape"
// reads them), so names of any bytes survive a JSON file.
#include <cstddef>
#include <string>
#include <string_view>

namespace spacelens {

// Length of the valid UTF-8 sequence at text[at], or 0.
size_t Utf8SequenceLength(std::string_view text, size_t at);

// Appends the text as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view text);

inline std::string JsonString(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

} // namespace spacelens
