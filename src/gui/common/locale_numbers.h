#pragma once
// Numbers as the user's locale writes them.
#include <string>

namespace spacelens::gui {

// The decimal separator of size texts ("," on German systems).
std::string localeDecimalSeparator();

} // namespace spacelens::gui
