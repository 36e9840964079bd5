/*
 * Translates each main panel into the number kept in the stored "CurrentMenu" value and back
 * again. Only the storage, duplicates, settings and one-click panels survive the round trip.
 */
#include "app/main_panel.h"

namespace spacelens::gui {

int currentMenuCode(MainPanel panel)
{
    switch (panel) {
    case MainPanel::Duplicates: return 2;
    case MainPanel::Settings: return 3;
    case MainPanel::Oneclick: return 4;
    // These panels fall through to 1, so they reopen as the storage panel.
    case MainPanel::Drives:
    case MainPanel::Update:
    case MainPanel::Info: break;
    }
    return 1;
}

std::optional<MainPanel> panelOfCurrentMenu(int code)
{
    switch (code) {
    case 1: return MainPanel::Drives;
    case 2: return MainPanel::Duplicates;
    case 3: return MainPanel::Settings;
    case 4: return MainPanel::Oneclick;
    default: return std::nullopt;
    }
}

} // namespace spacelens::gui
