#include "core/texts.h"

namespace spacelens {

std::string PercentText(int percent)
{
    return " (" + std::to_string(percent) + "%)";
}

} // namespace spacelens
