#include "core/analysis/format_size.h"

#include <cmath>
#include <charconv>
#include <stdexcept>

namespace spacelens {

std::string FormatSize(int64_t n, std::string_view decimalSeparator)
{
    static const char* const units[] = {"Byte", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    if (n < 0)
        throw std::domain_error("FormatSize: negative size " + std::to_string(n));
    if (n == 0)
        return "0 Byte";
    // The bias of 1/1024 lets each unit start just below its power of 1024.
    const long double value = static_cast<long double>(n);
    const int e = static_cast<int>(std::trunc(std::log(value) / std::log(2.0L) / 10.0L + 0.0009765625L));
    if (e == 0)
        return std::to_string(n) + " Byte";
    const long double v = value / std::ldexp(1.0L, 10 * e);
    // to_chars ignores the C locale, so the separator is exactly the caller's.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2).ptr;
    std::string text(buffer, end);
    if (const size_t dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, decimalSeparator);
    return text + " " + units[e];
}

} // namespace spacelens
