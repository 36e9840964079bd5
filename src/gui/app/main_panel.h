#pragma once
// The six main panels that share the client area, and their code in the
// stored "CurrentMenu" value.
#include <optional>

namespace spacelens::gui {

enum class MainPanel { Drives, Duplicates, Settings, Oneclick, Update, Info };

// 1 to 4 for the panels that are remembered; the update and info panels are
// kept as the storage panel's 1.
int currentMenuCode(MainPanel panel);

// The panel a stored code names; none for codes outside 1 to 4.
std::optional<MainPanel> panelOfCurrentMenu(int code);

} // namespace spacelens::gui
