#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace spacelens {

// "0 Byte", "1017 Byte", "0,99 KB", "1,00 MB" ...: powers of 1,024, two
// decimals from KB up. The decimal separator is the user's (a comma on
// German systems). A negative size throws std::domain_error.
std::string FormatSize(int64_t n, std::string_view decimalSeparator);

} // namespace spacelens
