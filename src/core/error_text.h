#pragma once
// A system error number as a short German text, for messages about paths.
#include <string>

namespace spacelens {

std::string ErrorText(int error);

} // namespace spacelens
