/*
 * Builds the German status texts: a percentage in parentheses and a file count.
 */
#include "core/texts.h"

namespace spacelens {

std::string PercentText(int percent)
{
    return " (" + std::to_string(percent) + "%)";
}

std::string FileCountText(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " Datei" : " Dateien");
}

} // namespace spacelens
