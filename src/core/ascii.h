#pragma once
// Lower case as the program's name rules use it: only A-Z change, so the
// result never depends on the user's locale.
#include <string>
#include <string_view>

namespace spacelens {

constexpr char LowerAsciiLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAsciiLetters(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = LowerAsciiLetter(c);
    return lowered;
}

} // namespace spacelens
